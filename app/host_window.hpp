// The host's frame window on thread 1, "Sistema de Inventarios": its status bar shows
// the menu's notifications, and it brings a hidden menu back or opens a new one. It
// drains thread 1's event queue whenever something arrives there, shown or not.
// Its widgets are made when it is first shown: a run that never shows it (a
// screenshot) does not pay for them, nor for the image plugins that the menu bar's
// icons load, before the menu's first frame.
// GUI thread (thread 1).
#pragma once

#include <QMainWindow>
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
  // A window of thread `thread` became visible: when it is the hidden menu, the status
  // bar says that it is back.
  void MenuShown(ThreadNumber thread);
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
  // Shows `text` in the status bar; kept until the bar exists.
  void ShowStatus(const QString& text);

  ThreadNumber menuThread_ = 0;
  std::function<void()> menuReturned_;
  bool menuHidden_ = false;
  QPushButton* showButton_ = nullptr;
  QPushButton* openButton_ = nullptr;
  QAction* showAction_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* searchAction_ = nullptr;
  QLabel* state_ = nullptr;
  QString status_ = QStringLiteral("Listo");  // the status bar's message, kept while the bar is not made
  qtview::CallInbox inbox_;
};

}  // namespace kw::demo
