// The state sync between a window and its view: the observer a window gets on whatever
// thread owns it copies what the window tells it and hands it to the hub on the GUI
// thread. A message box blocks the window's thread until the GUI answers it; a box the
// hub never shows (it went away) takes its safe answer.
// Made by ViewHub's factory; used on the window's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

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
  void SelectionChanged(std::int32_t field, std::int32_t row) override;
  void ContentsChanged(std::int32_t field, const std::string& contents) override;
  std::int32_t AskMessageBox(const MessageBoxRequest& request) override;

 private:
  template <class Fn>
  bool Send(Fn fn);

  std::shared_ptr<HubLink> link_;
  std::uint64_t id_;
  bool closed_ = false;
};

}  // namespace kw::qtview
