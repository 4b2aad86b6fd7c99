// kwomd_qt_bench: the Qt figures, each beside plain Qt in the same run, repetitions
// interleaved, one line per figure with its ratio and one goal line per goal.
//   kwomd_qt_bench [--openings N] [--repetitions N] [--cold-runs N] [--only cold|warm|scale|felt]
// The first openings run this program again as new processes, "--cold menu|plain|layout
// [--layout FILE]" (see ColdOpenChild). Runs with any Qt platform; ./bench.sh uses offscreen.
#include "qt_bench.hpp"

#include <QAbstractItemView>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_support.hpp"
#include "module/module_frame.hpp"
#include "qtview/look_assets.hpp"
#include "runtime/threads.hpp"

namespace kw::bench {

BenchApp::BenchApp(int& argc, char** argv) : QApplication(argc, argv) {}

void BenchApp::WatchFrame(std::function<bool()> ready, const QAbstractItemView* view) {
  ready_ = std::move(ready);
  watched_ = view;
  armed_ = true;
  painted_ = false;
  frameSeen_ = false;
}

namespace {

bool IsRowsViewport(QObject* object, const QAbstractItemView* watched) {
  auto* widget = qobject_cast<QWidget*>(object);
  auto* view = widget ? qobject_cast<QAbstractItemView*>(widget->parentWidget()) : nullptr;
  return view && (!watched || view == watched) && view->viewport() == widget && view->model() &&
         view->model()->rowCount() > 0;
}

}  // namespace

bool BenchApp::notify(QObject* receiver, QEvent* event) {
  if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
  if (receiver == arrivalReceiver_ && !arrivalAt_) arrivalAt_ = Clock::now();
  if (armed_ && !painted_ && event->type() == QEvent::Paint && IsRowsViewport(receiver, watched_) &&
      (!ready_ || ready_())) {
    painted_ = true;
  }
  ++depth_;
  const bool result = QApplication::notify(receiver, event);
  --depth_;
  if (armed_ && painted_ && depth_ == 0) {
    frameAt_ = Clock::now();
    frameSeen_ = true;
    armed_ = false;
  }
  return result;
}

bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  // Wakes the wait now and then for what changes without an event (another thread going idle).
  QTimer tick;
  tick.start(1);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double PrintPair(const std::string& name, double subjectMs, double baselineMs, const std::string& baseline) {
  const double ratio = baselineMs > 0 ? subjectMs / baselineMs : 0;
  std::printf("%s: %.3f ms (ratio %.2f vs %s) [%s]\n", name.c_str(), subjectMs, ratio, baseline.c_str(),
              LoadNow().c_str());
  std::fflush(stdout);
  return ratio;
}

bool PrintGoal(const std::string& text, bool held) {
  std::printf("goal, %s: %s\n", text.c_str(), held ? "held" : "missed");
  std::fflush(stdout);
  return held;
}

}  // namespace kw::bench

int main(int argc, char** argv) {
  using namespace kw::bench;
  int openings = 41;
  int repetitions = 5;
  int coldRuns = 21;
  std::string only, cold, layout;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--openings") == 0 && i + 1 < argc) {
      openings = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--repetitions") == 0 && i + 1 < argc) {
      repetitions = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--cold-runs") == 0 && i + 1 < argc) {
      coldRuns = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else if (std::strcmp(argv[i], "--cold") == 0 && i + 1 < argc) {
      cold = argv[++i];
    } else if (std::strcmp(argv[i], "--layout") == 0 && i + 1 < argc) {
      layout = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: kwomd_qt_bench [--openings N] [--repetitions N] [--cold-runs N] "
                   "[--only warm|scale|felt|cold]\n");
      return 2;
    }
  }
  // This thread is the host's main thread and the GUI thread.
  kw::threads::AdoptMainThread();
  int qtArgc = 1;
  BenchApp app(qtArgc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // Set up as a host sets itself up before its first window: the menu's faces are drawn
  // in the free faces a user sees.
  kw::qtview::InstallFontSubstitutions();
  if (!cold.empty()) return ColdOpenChild(app, cold, layout) ? 0 : 1;

  bool held = true;
  if (only.empty() || only == "cold") held = ColdOpenFigures(coldRuns) && held;
  if (only.empty() || only == "warm") held = WarmOpenFigures(app, openings) && held;
  if (only.empty() || only == "scale") held = ViewScaleFigures(app, repetitions) && held;
  if (only.empty() || only == "felt") held = FeltFigures(app, repetitions) && held;
  return held ? 0 : 1;
}
