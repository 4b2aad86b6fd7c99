// The first opening of the menu in a running host: a process whose Qt application is up
// and whose host window is shown, the menu opened for the first time, from the request
// to the first painted frame. Beside it, in the same way, the first plain Qt window with
// the same controls built and shown in a process of its own. Each run is a new process,
// the two kinds in turn; the first run of the menu tells the plain window what to show.
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "bench_support.hpp"
#include "menu_host.hpp"
#include "module/module_frame.hpp"
#include "plain_window.hpp"
#include "qt_bench.hpp"
#include "qtview/view_hub.hpp"
#include "qtview/window_view.hpp"
#include "usercontext/siblings.hpp"

namespace kw::bench {
namespace {

struct ChildTimes {
  double ms = -1;
  double arrivedMs = 0;  // the menu's: to the view's first call on the GUI thread
  double builtMs = 0;    // to the view built and shown
};

// Runs this program again with `args` and reads the times it prints; a negative time on
// failure.
ChildTimes RunChild(const std::string& args) {
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  const std::string command = "'" + std::string(self, static_cast<std::size_t>(length)) + "' " + args + " 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return {};
  ChildTimes t;
  if (std::fscanf(out, "cold-open-ms %lf %lf %lf", &t.ms, &t.arrivedMs, &t.builtMs) < 1) t.ms = -1;
  if (pclose(out) != 0) t.ms = -1;
  return t;
}

}  // namespace

bool ColdOpenChild(BenchApp& app, const std::string& which, const std::string& layoutPath) {
  // The running host: its window shown and painted before the menu is asked for.
  QMainWindow hostWindow;
  hostWindow.setWindowTitle(QStringLiteral("Sistema de Inventarios"));
  hostWindow.setCentralWidget(new QLabel(QStringLiteral("Inventarios")));
  hostWindow.resize(640, 480);
  hostWindow.show();
  RunUntil([] { return false; }, std::chrono::milliseconds(100));

  if (which == "plain") {
    WindowLayout layout;
    if (!ReadLayout(layoutPath, layout)) return false;
    app.WatchFrame();
    std::unique_ptr<PlainWindow> plain;
    std::optional<Clock::time_point> arrived, shown;
    const auto t0 = Clock::now();
    // As the menu's request starts a thread of its own that hands the window to the GUI
    // thread, so does the plain one's: both wait for a new thread and a crossing back.
    std::thread request([&layout, &plain, &arrived, &shown] {
      OnGui([&layout, &plain, &arrived, &shown] {
        arrived = Clock::now();
        plain = std::make_unique<PlainWindow>(layout);
        plain->Refill(layout.rows);
        plain->Window()->show();
        shown = Clock::now();
      });
    });
    const bool painted = RunUntil([&] { return app.FrameSeen(); });
    request.join();
    if (!painted || !shown) return false;
    std::printf("cold-open-ms %.3f %.3f %.3f\n", Ms(app.FrameAt() - t0), Ms(*arrived - t0), Ms(*shown - t0));
    return true;
  }
  module::ModuleStart();
  QuietSiblings siblings;
  usercontext::InstallSiblings(&siblings);
  bool ok = false;
  {
    qtview::ViewHub hub;
    hub.Install();
    MenuHost host(app);
    const auto opening = host.Open(hub);
    if (opening) {
      ok = which != "layout" || WriteLayout(LayoutOf(*host.View()), layoutPath);
      std::printf("cold-open-ms %.3f %.3f %.3f\n", opening->openMs, opening->arrivedMs, opening->builtMs);
      ok = host.Close().has_value() && ok;
    }
  }
  usercontext::InstallSiblings(nullptr);
  module::ModuleEnd();
  return ok;
}

bool ColdOpenFigures(int runs) {
  // Every run binds its libraries' symbols as it loads them, as the packages are linked
  // (-z now): otherwise the menu's first opening pays for looking up every function of the
  // view and the module it calls for the first time, which the installed program does not.
  setenv("LD_BIND_NOW", "1", 1);
  const std::string layout = QDir::tempPath().toStdString() + "/kwomd_cold_layout_" + std::to_string(getpid()) + ".txt";
  bool ok =
      RunChild("--cold layout --layout '" + layout + "'").ms >= 0 && QFile::exists(QString::fromStdString(layout));
  std::vector<double> menu, plain, arrived, built, plainArrived, plainBuilt;
  for (int r = 0; ok && r < runs; ++r) {
    for (int k = 0; ok && k < 2; ++k) {
      const bool isMenu = (r + k) % 2 == 0;
      const ChildTimes t = RunChild(isMenu ? "--cold menu" : "--cold plain --layout '" + layout + "'");
      ok = t.ms >= 0;
      (isMenu ? menu : plain).push_back(t.ms);
      if (isMenu) {
        arrived.push_back(t.arrivedMs);
        built.push_back(t.builtMs);
      } else {
        plainArrived.push_back(t.arrivedMs);
        plainBuilt.push_back(t.builtMs);
      }
    }
  }
  std::remove(layout.c_str());
  if (!ok) {
    std::printf("menu opened first in a running host: error: a run did not paint\n");
    return false;
  }
  const double ratio =
      PrintPair("menu opened first in a running host, request to first painted frame", Median(menu), Median(plain),
                "the first plain Qt window with the same controls in a running Qt program, median of " +
                    std::to_string(runs) + " new processes each");
  std::printf(
      "menu opened first, where the time goes (medians): %.3f ms to the view's first call on the GUI thread, "
      "%.3f ms to the view built and shown, %.3f ms to the first frame; the plain window %.3f ms to its "
      "request's call on the GUI thread, %.3f ms to built and shown\n",
      Median(arrived), Median(built), Median(menu), Median(plainArrived), Median(plainBuilt));
  return PrintGoal("first opening within 1.2 times the plain window's first", ratio <= 1.2);
}

}  // namespace kw::bench
