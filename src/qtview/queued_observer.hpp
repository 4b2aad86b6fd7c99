// The state sync between a window and its view: the observer a window gets on whatever
// thread owns it copies what the window tells it and hands it to the hub on the GUI
// thread. A message box blocks the window's thread until the GUI answers it; a box the
// hub never shows (it went away) takes its safe answer.
// Made by ViewHub's factory; used on the window's thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/window_observer.hpp"

namespace kw::qtview {

class ViewHub;

// What observers on other threads hold of the hub: cleared when the hub goes away, so
// that a late observer finds nobody to tell rather than a dangling object.
struct HubLink {
  std::mutex mutex;
  ViewHub* hub = nullptr;
};

class QueuedObserver final : public WindowObserver {
 public:
  explicit QueuedObserver(std::shared_ptr<HubLink> link);
  ~QueuedObserver() override;

  void Opened(const Window& window, const WindowState& state) override;
  void Closed() override;
  void Ready() override;
  void PropertyChanged(std::int32_t field, PropertyCode code, const PropertyValue& value) override;
  void RowsChanged(std::int32_t field, const std::vector<ListRow>& rows) override;
  // Hands over the levels alone: the view keeps the rows it was given.
  void LevelsChanged(std::int32_t field, const std::vector<ListRow>& rows) override;
  void SelectionChanged(std::int32_t field, std::int32_t row) override;
  void ContentsChanged(std::int32_t field, const std::string& contents) override;
  Button AskMessageBox(const MessageBoxRequest& request) override;

 private:
  using Call = std::function<void(ViewHub&)>;
  // Hands `call` to the hub, or holds it while the window opens.
  bool Send(Call call);
  // Hands over what was held, in one go.
  bool Flush();

  std::shared_ptr<HubLink> link_;
  // From the opening until the window is ready, what the window tells after the opening
  // itself is held and handed over at once: waking the GUI thread for each call would have
  // it take the window's thread's core in the middle of the opening. A box asked, the
  // window closed, or a call made long after the opening hands it over too.
  bool holding_ = false;
  std::chrono::steady_clock::time_point heldSince_;
  std::vector<Call> held_;
  std::uint64_t id_;
  bool closed_ = false;
};

}  // namespace kw::qtview
