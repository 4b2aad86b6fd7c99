// The menu opened again and again in one running Qt application, as a host that is
// already running opens it: from the host's request (a thread started for KWOMD:TREEAPP)
// to the first painted frame of the menu window, and from the request to close (the
// close event posted to the menu's thread) to the window gone and KWOMD:TREEAPP
// returned. Beside it, in the same process and in turn, a plain Qt window with the same
// controls, kept hidden and refilled before it shows as the menu's view is, and closed
// by a request that passes through a worker thread and back, as the menu's close does.
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <optional>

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

std::optional<Opening> OpenPlain(BenchApp& app, PlainWindow& plain, const std::vector<LayoutRow>& rows, Worker& worker,
                                 bool onlyChanged = false) {
  Opening o;
  app.WatchFrame();
  const auto t0 = Clock::now();
  plain.Refill(rows, onlyChanged);
  plain.Window()->show();
  if (!RunUntil([&] { return app.FrameSeen(); })) return std::nullopt;
  o.openMs = Ms(app.FrameAt() - t0);
  RunUntil([] { return false; }, std::chrono::milliseconds(15));  // as the menu settles

  QWidget* window = plain.Window();
  GoneWatch gone(window);
  std::optional<Clock::time_point> ended;
  const auto t1 = Clock::now();
  // The request crosses to the worker, which has the window hidden and then says it is
  // done: two crossings back to the GUI thread, as the menu's thread makes.
  worker.Post([window, &ended] {
    OnGui([window] { window->hide(); });
    OnGui([&ended] { ended = Clock::now(); });
  });
  if (!RunUntil([&] { return gone.At().has_value() && ended.has_value(); })) return std::nullopt;
  o.closeMs = Ms(std::max(*gone.At(), *ended) - t1);
  return o;
}

}  // namespace

bool WarmOpenFigures(BenchApp& app, int openings) {
  module::ModuleStart();
  QuietSiblings siblings;
  usercontext::InstallSiblings(&siblings);
  bool held = true;
  {
    qtview::ViewHub hub;
    hub.Install();
    MenuHost host(app);
    Worker worker;

    // The first opening warms the caches and tells the baseline what the menu shows:
    // its controls, where they lie, their fonts and texts, the tree's rows.
    std::optional<WindowLayout> layout;
    std::optional<PlainWindow> plain;
    bool ok = host.Open(hub).has_value();
    if (ok) {
      layout = LayoutOf(*host.View());
      plain.emplace(*layout);
      ok = host.Close().has_value() && OpenPlain(app, *plain, layout->rows, worker).has_value();
    }
    std::vector<double> open, close, plainOpen, plainClose, arrived, built, keptOpen;
    for (int i = 0; ok && i < openings; ++i) {
      // In turn, each first every third time: the menu, the plain window refilled, the
      // plain window refilled only where its contents changed.
      for (int k = 0; ok && k < 3; ++k) {
        const int which = (i + k) % 3;
        if (which == 0) {
          auto o = host.Open(hub);
          auto c = o ? host.Close() : std::nullopt;
          ok = o && c;
          if (ok) {
            open.push_back(o->openMs);
            close.push_back(*c);
            arrived.push_back(o->arrivedMs);
            built.push_back(o->builtMs);
          }
        } else {
          auto o = OpenPlain(app, *plain, layout->rows, worker, which == 2);
          ok = o.has_value();
          if (ok && which == 1) {
            plainOpen.push_back(o->openMs);
            plainClose.push_back(o->closeMs);
          } else if (ok) {
            keptOpen.push_back(o->openMs);
          }
        }
      }
    }
    if (!ok) {
      std::printf("menu opened again in a running host: error: the menu or the plain window did not paint in time\n");
      held = false;
    } else {
      const std::string plainText = "a kept plain Qt window with the same " + std::to_string(layout->controls.size()) +
                                    " controls, refilled (" + std::to_string(layout->rows.size()) +
                                    " rows), median of " + std::to_string(openings);
      const double o = PrintPair("menu opened again in a running host, request to first painted frame", Median(open),
                                 Median(plainOpen), plainText);
      PrintPair("menu opened again in a running host, beside a plain window that refills only what changed",
                Median(open), Median(keptOpen),
                "the same plain window, its tree and drop-down left as they are when unchanged (no goal)");
      std::printf(
          "menu opened again, where the time goes (medians): %.3f ms to the view's first call on the GUI "
          "thread, %.3f ms to the view built and shown, %.3f ms to the first frame\n",
          Median(arrived), Median(built), Median(open));
      const double c =
          PrintPair("menu closed, request to window gone and KWOMD:TREEAPP returned", Median(close), Median(plainClose),
                    "that plain window hidden by a request through a worker thread and back");
      held = PrintGoal("warm open within 1.2 times the plain window", o <= 1.2) && held;
      held = PrintGoal("close within 1.2 times the plain window", c <= 1.2) && held;
    }
  }
  usercontext::InstallSiblings(nullptr);
  module::ModuleEnd();
  return held;
}

}  // namespace kw::bench
