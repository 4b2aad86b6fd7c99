// The host's frame window on thread 1, "Sistema de Inventarios": its status bar shows
// the menu's notifications, and it brings a hidden menu back or opens a new one. It
// drains thread 1's event queue whenever something arrives there, shown or not.
// Its widgets are made when it is first shown: a run that never shows it (a
// screenshot) does not pay for them, nor for the image plugins that the menu bar's
// icons load, before the menu's first frame.
// GUI thread (thread 1).
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <functional>

#include "qtview/call_event.hpp"
#include "runtime/event.hpp"
#include "runtime/threads.hpp"

class QAction;
class QLabel;
class QPushButton;

namespace kw::demo {

class HostWindow final : public QMainWindow {
  Q_OBJECT

 public:
  explicit HostWindow(QWidget* parent = nullptr);

  // Starts the menu on a thread of its own; false when one is already running.
  bool OpenMenu();
  // Told on the menu's thread each time KWOMD:TREEAPP returns, before the host hears of
  // it (a trace's "returned" line). Set before the first OpenMenu.
  void OnMenuReturned(std::function<void()> heard) { menuReturned_ = std::move(heard); }
  ThreadNumber MenuThread() const { return menuThread_; }
  void ShowMenuAgain();
  // The window of thread `thread` is now shown, minimised or hidden: when it is the
  // menu's, the status bar says so.
  void MenuWindowChanged(ThreadNumber thread, bool visible, bool minimised);
  // Takes every event waiting on thread 1's queue.
  void Drain();
  // Closes a running menu and waits for its thread, keeping the GUI alive meanwhile.
  void CloseMenu();
  // Runs `call` on the GUI thread; from any thread.
  void Post(std::function<void()> call) { inbox_.Post(std::move(call)); }

 signals:
  void MenuOpened();
  void MenuHidden(int thread);
  void MenuEnded();
  // The user asked for the quick search of the menu on thread `thread`.
  void QuickSearchWanted(int thread);

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void setVisible(bool visible) override;

 private:
  void BuildFrame();
  void Take(Event& event);
  void UpdateActions();
  // The status bar says the menu's state as it is now.
  void ShowState();

  // Where the menu is, as the status bar says it.
  enum class MenuState : std::uint8_t {
    Closed,   // no menu runs (or none was ever opened)
    Opening,  // its thread runs; its window has not shown yet
    Shown,
    Minimised,
    Hidden,              // hidden by the module, with no procedure of its own
    HiddenForProcedure,  // hidden as it started the procedure on hiddenFor_
    Failed,              // the menu's thread could not be started
  };

  ThreadNumber menuThread_ = 0;
  std::function<void()> menuReturned_;
  ThreadNumber lastMenuThread_ = 0;  // of the menu that ran last, for "closed"
  MenuState state_ = MenuState::Closed;
  ThreadNumber hiddenFor_ = 0;
  bool menuVisible_ = false;  // its window is on the screen, not minimised
  QPushButton* showButton_ = nullptr;
  QPushButton* openButton_ = nullptr;
  QAction* showAction_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* searchAction_ = nullptr;
  QLabel* running_ = nullptr;
  QLabel* status_ = nullptr;  // in the status bar; the bar's own messages are the menus' tips
  qtview::CallInbox inbox_;
};

}  // namespace kw::demo
