// Loaded into a Qt program with LD_PRELOAD by kwomd_startup: at the first painted frame
// of a tree or list that shows rows, it writes how long the process took to get there
// (from KWOMD_T0_NS, CLOCK_MONOTONIC nanoseconds taken just before the program was
// started), the size of the window and when the application object was made, to the
// file KWOMD_PROBE_OUT, and ends the process. With KWOMD_PROBE_LAYOUT it also writes there
// what plain Qt sees of that window's controls, for the plain program to build the same.
// Both programs under comparison end at the same point, so their peak memory is the
// peak up to their first frame.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "plain_window.hpp"

namespace {

long long gAppNs = 0;  // when the application object was made

long long SinceStart() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* t0 = std::getenv("KWOMD_T0_NS");
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec - (t0 ? std::atoll(t0) : 0);
}

void Report(const QWidget* window) {
  const long long ns = SinceStart();
  if (const char* layout = std::getenv("KWOMD_PROBE_LAYOUT"); layout && *layout)
    kw::bench::WriteLayout(kw::bench::LayoutOf(*window), layout);
  if (const char* out = std::getenv("KWOMD_PROBE_OUT")) {
    if (FILE* f = std::fopen(out, "w")) {
      // The frame's time, the window's size, and when the application object was made.
      std::fprintf(f, "%lld %d %d %lld\n", ns, window->width(), window->height(), gAppNs);
      std::fclose(f);
    }
  }
  _exit(0);
}

class FirstPaint final : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (seen_ || event->type() != QEvent::Paint) return false;
    auto* widget = qobject_cast<QWidget*>(object);
    auto* view = widget ? qobject_cast<QAbstractItemView*>(widget->parentWidget()) : nullptr;
    if (view && view->viewport() == widget && view->model() && view->model()->rowCount() > 0) {
      seen_ = true;
      // Once this paint and the frame it belongs to are done.
      QTimer::singleShot(0, [window = widget->window()] { Report(window); });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

void Install() {
  gAppNs = SinceStart();
  QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
