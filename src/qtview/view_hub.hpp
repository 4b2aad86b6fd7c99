// Where windows get their Qt views. The hub lives on the GUI thread; once installed, each
// window that opens (on whatever thread owns it) gets an observer that copies what the
// window tells it and hands it to the hub on the GUI thread, which keeps one WindowView
// per open window. A message box blocks the window's thread until the GUI answers it;
// boxes still open when the hub goes away take their safe answer.
// The hub owns every view: a top-level widget with no Qt parent, which no close by the user
// deletes (the window's thread decides). A view the hub hands out lives at least until its window closes (ViewClosed);
// it may then be kept for the next opening of that window, or deleted.
// Construct, install and destroy on the GUI thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qtview/call_event.hpp"
#include "qtview/window_view.hpp"
#include "runtime/window.hpp"
#include "runtime/window_observer.hpp"

namespace kw::qtview {

class WindowView;
struct HubLink;

class ViewHub final : public QObject {
  Q_OBJECT

 public:
  explicit ViewHub(QObject* parent = nullptr);
  ~ViewHub() override;

  // Makes this hub the factory of every window's view (kw::SetViewFactory); the
  // destructor takes it back.
  void Install();

  // The nodes the user started from a menu (paths, newest first, at most 20), which the
  // quick search lists first; `save` is told of every change (for the user's file).
  void SetRecent(std::vector<std::string> recent, std::function<void(const std::vector<std::string>&)> save);
  const std::vector<std::string>& Recent() const { return recent_; }
  // The module started a procedure on `thread` (a menu's): that menu's view records the
  // leaf its user accepted last among the recent.
  void ProcedureStarted(ThreadNumber thread);

  // The views of the windows open now, the latest last.
  std::vector<WindowView*> Views() const;
  WindowView* Latest() const;

  // For the observer, on the GUI thread.
  void Open(std::uint64_t id, WindowLook look, WindowState state);
  void Close(std::uint64_t id);
  // The window's thread has taken all it was given so far: once it has answered all the
  // view posted while it waited, the view shows with all it was told.
  void Ready(std::uint64_t id);
  WindowView* View(std::uint64_t id) const;

  bool event(QEvent* event) override;
  // Where the observers' calls wait for the GUI thread.
  CallInbox& Inbox() { return inbox_; }

 signals:
  void ViewOpened(kw::qtview::WindowView* view);
  void ViewClosed(kw::qtview::WindowView* view);
  // A window's view became visible: when it opened, or shown again after it was hidden.
  void ViewShown(kw::qtview::WindowView* view);
  // A window's view was shown, hidden, minimised or restored.
  void ViewVisibility(kw::qtview::WindowView* view, bool visible, bool minimised);

 private:
  std::shared_ptr<HubLink> link_;
  std::map<std::uint64_t, std::unique_ptr<WindowView>> views_;
  // A closed window's view, hidden, by window name: the next opening of the same window
  // takes it again instead of building every control anew.
  std::map<std::string, std::unique_ptr<WindowView>> spare_;
  std::map<std::string, QByteArray> geometry_;  // by window name, for the next opening
  std::vector<std::string> recent_;
  std::function<void(const std::vector<std::string>&)> saveRecent_;
  bool installed_ = false;
  CallInbox inbox_;
};

}  // namespace kw::qtview
