// The menu opened in a running Qt host, as the demo's host opens it: KWOMD:TREEAPP on a
// thread of its own, the host's queue (thread 1) drained on the GUI thread whenever
// something arrives there. GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "qt_bench.hpp"
#include "runtime/threads.hpp"

namespace kw::qtview {
class ViewHub;
class WindowView;
}  // namespace kw::qtview

namespace kw::bench {

struct Opening {
  double openMs = 0;
  double closeMs = 0;
  // Where the opening's time goes: to the view's first call on the GUI thread (the
  // thread started, the menu opened, its window handed over), to the view built and
  // shown, to the first frame painted.
  double arrivedMs = 0;
  double builtMs = 0;
};

// Notes when a window leaves the screen: hidden, or destroyed.
class GoneWatch final : public QObject {
 public:
  explicit GoneWatch(QWidget* window);
  ~GoneWatch() override;
  std::optional<Clock::time_point> At() const { return at_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Note();
  QPointer<QWidget> window_;
  std::optional<Clock::time_point> at_;
};

class MenuHost {
 public:
  explicit MenuHost(BenchApp& app);
  ~MenuHost();
  MenuHost(const MenuHost&) = delete;
  MenuHost& operator=(const MenuHost&) = delete;

  // Opens the menu, waits for its first painted frame and then for its thread to settle.
  std::optional<Opening> Open(qtview::ViewHub& hub);
  // Asks the menu to close; the time to its window gone (hidden) and KWOMD:TREEAPP returned.
  std::optional<double> Close();
  // Waits until the menu's thread waits for its next event and the GUI has handled what
  // it was sent.
  bool Settle();

  qtview::WindowView* View() const { return view_; }
  ThreadNumber Menu() const { return menu_; }

 private:
  void Drain();

  BenchApp& app_;
  ThreadNumber menu_ = 0;
  qtview::WindowView* view_ = nullptr;
  std::optional<Clock::time_point> ended_;
};

}  // namespace kw::bench
