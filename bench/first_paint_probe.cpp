// Loaded into a Qt program with LD_PRELOAD by kwomd_startup: once the first window's tree
// or list shows the rows it settles on, it writes how long the process took to paint
// them (from KWOMD_T0_NS, CLOCK_MONOTONIC nanoseconds taken just before the program was
// started), the size of the window, when the application object was made and the peak
// memory (resident set) up to that frame, to the file KWOMD_PROBE_OUT, and ends the
// process. With KWOMD_PROBE_LAYOUT it also writes there
// what plain Qt sees of that window's controls, for the plain program to build the same.
//
// The frame counted is the first one painted with the rows the tree keeps: a tree whose
// rows arrive in more than one step (the menu sends them from its own thread) paints
// some of them first, and that frame is not yet what the user waits for. A frame is taken
// as kept when no paint of the tree shows another number of rows for kSettle after it;
// the time and the peak memory are the ones taken when that frame was done, not when it
// was found kept.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "plain_window.hpp"

namespace {

// Shorter than the demo's screenshot waits for its menu to settle, so that the demo is
// still running when the frame is found kept.
constexpr std::chrono::milliseconds kSettle{100};

long long gAppNs = 0;  // when the application object was made

long long SinceStart() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* t0 = std::getenv("KWOMD_T0_NS");
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec - (t0 ? std::atoll(t0) : 0);
}

// The peak resident set so far, in KiB (VmHWM); 0 when the system does not say.
long PeakKib() {
  long kib = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, "VmHWM: %ld", &kib) == 1) break;
    }
    std::fclose(f);
  }
  return kib;
}

void Report(const QWidget* window, long long ns, long peakKib) {
  if (const char* layout = std::getenv("KWOMD_PROBE_LAYOUT"); layout && *layout)
    kw::bench::WriteLayout(kw::bench::LayoutOf(*window), layout);
  if (const char* out = std::getenv("KWOMD_PROBE_OUT")) {
    if (FILE* f = std::fopen(out, "w")) {
      // The frame's time, the window's size, when the application object was made, and
      // the peak memory up to the frame.
      std::fprintf(f, "%lld %d %d %lld %ld\n", ns, window->width(), window->height(), gAppNs, peakKib);
      std::fclose(f);
    }
  }
  _exit(0);
}

class FirstPaint final : public QObject {
 public:
  FirstPaint() {
    settled_.setSingleShot(true);
    settled_.setInterval(kSettle);
    connect(&settled_, &QTimer::timeout, this, &FirstPaint::ReportFrame);
    // A program that ends on its own before the tree has settled (the demo's screenshot
    // waits for the menu to settle too) reports the frame it has.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &FirstPaint::ReportFrame);
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* widget = qobject_cast<QWidget*>(object);
    auto* view = widget ? qobject_cast<QAbstractItemView*>(widget->parentWidget()) : nullptr;
    if (!view || view->viewport() != widget || !view->model() || view->model()->rowCount() == 0) return false;
    if (window_ && window_ != widget->window()) return false;  // the first window's tree only
    const int rows = view->model()->rowCount();
    if (!window_ || rows != rows_) {
      // A frame with other rows than the last one: its time, once this paint and the
      // frame it belongs to are done.
      window_ = widget->window();
      rows_ = rows;
      frameNs_ = 0;
      const int generation = ++generation_;
      QTimer::singleShot(0, this, [this, generation] {
        if (generation != generation_) return;
        frameNs_ = SinceStart();
        peakKib_ = PeakKib();
      });
    }
    settled_.start();
    return false;
  }

 private:
  void ReportFrame() {
    if (window_ && frameNs_ > 0) Report(window_, frameNs_, peakKib_);
  }

  QTimer settled_;
  QPointer<QWidget> window_;
  int rows_ = 0;
  int generation_ = 0;
  long long frameNs_ = 0;
  long peakKib_ = 0;
};

void Install() {
  gAppNs = SinceStart();
  QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
