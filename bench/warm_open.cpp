// The menu opened again and again in one running Qt application, as a host that is
// already running opens it: from the host's request (a thread started for KWOMD:TREEAPP)
// to the first painted frame of the menu window, and from the request to close (the
// close event posted to the menu's thread) to the window gone and KWOMD:TREEAPP
// returned. Beside it, in the same process and in turn, a new plain window with a
// QTreeView of the same texts and levels, opened and closed.
#include <QStandardItemModel>
#include <QTreeView>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>

#include "bench_support.hpp"
#include "menu/menu_window.hpp"
#include "menu/tree_app.hpp"
#include "module/module_frame.hpp"
#include "qt_bench.hpp"
#include "qtview/tree_rows_model.hpp"
#include "qtview/view_hub.hpp"
#include "qtview/window_view.hpp"
#include "runtime/event.hpp"
#include "runtime/threads.hpp"
#include "usercontext/siblings.hpp"

namespace kw::bench {
namespace {

// The host's notification that KWOMD:TREEAPP returned on the menu's thread.
constexpr std::int32_t kMenuEnded = 1000;
constexpr std::size_t kMenuStack = 4 << 20;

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
  explicit GoneWatch(QWidget* window) : window_(window) {
    window_->installEventFilter(this);
    connect(window_, &QObject::destroyed, this, [this] { Note(); });
  }
  ~GoneWatch() override {
    if (window_) window_->removeEventFilter(this);
  }
  std::optional<Clock::time_point> At() const { return at_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Hide) Note();
    return false;
  }

 private:
  void Note() {
    if (!at_) at_ = Clock::now();
  }
  QPointer<QWidget> window_;
  std::optional<Clock::time_point> at_;
};

// The host: thread 1's queue drained on the GUI thread whenever something arrives there.
class Host {
 public:
  explicit Host(BenchApp& app) : app_(app) {
    threads::Queue().SetWakeup([this] {
      QMetaObject::invokeMethod(
          &app_, [this] { Drain(); }, Qt::QueuedConnection);
    });
  }
  ~Host() {
    threads::Queue().SetWakeup(nullptr);
    Drain();
  }

  // Opens the menu, waits for its first painted frame and then for its thread to settle.
  std::optional<Opening> Open(qtview::ViewHub& hub) {
    Opening o;
    ended_.reset();
    const auto built = std::make_shared<std::optional<Clock::time_point>>();
    const auto connection = QObject::connect(&hub, &qtview::ViewHub::ViewOpened, [built] { *built = Clock::now(); });
    app_.WatchArrival(&hub);
    app_.WatchFrame();
    const auto t0 = Clock::now();
    menu_ = threads::Start(
        [](const std::optional<std::string>&) {
          KWOMD::TREEAPP();
          threads::Notify(kMenuEnded, 1, 0);
        },
        kMenuStack);
    const bool painted = menu_ != 0 && RunUntil([&] { return app_.FrameSeen(); });
    QObject::disconnect(connection);
    if (!painted) return std::nullopt;
    o.openMs = Ms(app_.FrameAt() - t0);
    if (built->has_value() && app_.ArrivalAt()) {
      o.arrivedMs = Ms(*app_.ArrivalAt() - t0);
      o.builtMs = Ms(**built - t0);
    }
    app_.WatchArrival(nullptr);
    // The menu has finished opening when its thread waits and the GUI has shown all it sent.
    int settled = 0;
    if (!RunUntil([&] {
          settled = threads::WaitIdle(menu_, std::chrono::milliseconds(0)) && hub.Latest() ? settled + 1 : 0;
          return settled >= 3;
        })) {
      return std::nullopt;
    }
    view_ = hub.Latest();
    return o;
  }

  std::optional<double> Close() {
    // The window is gone when it is hidden: the hub keeps it for the next opening.
    GoneWatch gone(view_);
    const auto t0 = Clock::now();
    threads::Post(menu_, UserAction{user::Close{}});
    if (!RunUntil([&] { return gone.At().has_value() && ended_; })) return std::nullopt;
    threads::WaitEnded(menu_, std::chrono::seconds(10));
    menu_ = 0;
    return Ms(std::max(*gone.At(), *ended_) - t0);
  }

  qtview::WindowView* View() const { return view_; }

 private:
  void Drain() {
    auto& queue = threads::Queue();
    while (auto event = queue.TryTake()) {
      if (auto* call = std::get_if<ThreadCall>(&*event)) call->run();
      const auto* notification = std::get_if<Notification>(&*event);
      if (notification != nullptr && notification->code == kMenuEnded) ended_ = Clock::now();
      queue.Done();
    }
  }

  BenchApp& app_;
  ThreadNumber menu_ = 0;
  qtview::WindowView* view_ = nullptr;
  std::optional<Clock::time_point> ended_;
};

// The baseline window: a plain window whose one child is a QTreeView of the rows, where
// the menu's tree list lies in the menu window.
class PlainWindow {
 public:
  PlainWindow(const std::vector<PlainRow>& rows, QSize size, QRect treeAt) : window_(new QWidget) {
    window_->setWindowTitle(QStringLiteral("Inventarios"));
    window_->resize(size);
    auto* tree = new QTreeView(window_);
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true);
    auto* model = PlainModel(rows, tree);
    tree->setModel(model);
    PlainExpand(*tree, *model, rows);
    tree->setGeometry(treeAt);
  }
  QWidget* Window() const { return window_; }

 private:
  QWidget* window_;
};

std::optional<Opening> OpenPlain(BenchApp& app, const std::vector<PlainRow>& rows, QSize size, QRect treeAt) {
  Opening o;
  app.WatchFrame();
  const auto t0 = Clock::now();
  PlainWindow plain(rows, size, treeAt);
  plain.Window()->show();
  if (!RunUntil([&] { return app.FrameSeen(); })) return std::nullopt;
  o.openMs = Ms(app.FrameAt() - t0);
  RunUntil([] { return false; }, std::chrono::milliseconds(15));  // as the menu settles

  QWidget* window = plain.Window();
  const QPointer<QWidget> alive(window);
  GoneWatch gone(window);
  const auto t1 = Clock::now();
  // As a window closes on a request that reaches it as an event.
  QMetaObject::invokeMethod(
      &app,
      [window] {
        window->close();
        window->deleteLater();
      },
      Qt::QueuedConnection);
  if (!RunUntil([&] { return gone.At().has_value() && !alive; })) return std::nullopt;
  o.closeMs = Ms(*gone.At() - t1);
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
    Host host(app);

    // The first opening warms the caches and tells the baseline what the menu shows:
    // the texts and levels of its tree list, the window's size and where the list lies.
    std::vector<PlainRow> rows;
    QSize size;
    QRect treeAt;
    bool ok = host.Open(hub).has_value();
    if (ok) {
      const auto* view = host.View();
      for (const auto& r : view->TreeModel(+menu::MenuField::List1)->Rows()) rows.push_back({r.text, r.level});
      size = view->size();
      treeAt = view->ControlWidget(+menu::MenuField::List1)->geometry();
      ok = host.Close().has_value() && OpenPlain(app, rows, size, treeAt).has_value();
    }
    std::vector<double> open, close, plainOpen, plainClose, arrived, built;
    for (int i = 0; ok && i < openings; ++i) {
      // In turn, each first every other time.
      for (int k = 0; ok && k < 2; ++k) {
        if ((i + k) % 2 == 0) {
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
          auto o = OpenPlain(app, rows, size, treeAt);
          ok = o.has_value();
          if (ok) {
            plainOpen.push_back(o->openMs);
            plainClose.push_back(o->closeMs);
          }
        }
      }
    }
    if (!ok) {
      std::printf("menu opened again in a running host: error: the menu or the plain window did not paint in time\n");
      held = false;
    } else {
      const std::string plain = "a new plain window with a QTreeView of the same " + std::to_string(rows.size()) +
                                " texts and levels, median of " + std::to_string(openings);
      const double o = PrintPair("menu opened again in a running host, request to first painted frame", Median(open),
                                 Median(plainOpen), plain);
      std::printf(
          "menu opened again, where the time goes (medians): %.3f ms to the view's first call on the GUI "
          "thread, %.3f ms to the view built and shown, %.3f ms to the first frame\n",
          Median(arrived), Median(built), Median(open));
      const double c = PrintPair("menu closed, request to window gone and KWOMD:TREEAPP returned", Median(close),
                                 Median(plainClose), plain + " closed");
      held = PrintGoal("warm open within 1.2 times the plain window", o <= 1.2) && held;
      held = PrintGoal("close within 1.2 times the plain window", c <= 1.2) && held;
    }
  }
  usercontext::InstallSiblings(nullptr);
  module::ModuleEnd();
  return held;
}

}  // namespace kw::bench
