#include "menu_host.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <atomic>
#include <memory>
#include <variant>

#include "menu/tree_app.hpp"
#include "qtview/view_hub.hpp"
#include "qtview/window_view.hpp"
#include "runtime/event.hpp"
#include "usercontext/siblings.hpp"

namespace kw::bench {
namespace {

// The host's notification that KWOMD:TREEAPP returned on the menu's thread.
constexpr std::int32_t kMenuEnded = 1000;
constexpr std::size_t kMenuStack = 4 << 20;

}  // namespace

GoneWatch::GoneWatch(QWidget* window) : window_(window) {
  window_->installEventFilter(this);
  connect(window_, &QObject::destroyed, this, [this] { Note(); });
}

GoneWatch::~GoneWatch() {
  if (window_) window_->removeEventFilter(this);
}

bool GoneWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Hide) Note();
  return false;
}

void GoneWatch::Note() {
  if (!at_) at_ = Clock::now();
}

namespace {

// The host whose queue is drained; set and cleared on the GUI thread. The call that wakes
// the GUI thread carries nothing, so that what it hands over goes through the queue's lock.
std::atomic<MenuHost*> gHost{nullptr};

}  // namespace

MenuHost::MenuHost(BenchApp& app) : app_(app) {
  gHost = this;
  threads::Queue().SetWakeup([] {
    QMetaObject::invokeMethod(
        qApp,
        [] {
          if (auto* host = gHost.load()) host->Drain();
        },
        Qt::QueuedConnection);
  });
}

MenuHost::~MenuHost() {
  threads::Queue().SetWakeup(nullptr);
  Drain();
  gHost = nullptr;
}

std::optional<Opening> MenuHost::Open(qtview::ViewHub& hub) {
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
  if (!RunUntil([&] { return hub.Latest() != nullptr; }) || !Settle()) return std::nullopt;
  view_ = hub.Latest();
  return o;
}

bool MenuHost::Settle() {
  // Settled when the menu's thread waits and the GUI has nothing left, three looks in a row.
  int settled = 0;
  return RunUntil([&] {
    settled = threads::WaitIdle(menu_, std::chrono::milliseconds(0)) ? settled + 1 : 0;
    return settled >= 3;
  });
}

std::optional<double> MenuHost::Close() {
  // The window is gone when it is hidden: the hub keeps it for the next opening.
  GoneWatch gone(view_);
  const auto t0 = Clock::now();
  if (!threads::Post(menu_, UserAction{user::Close{}})) return std::nullopt;
  if (!RunUntil([&] { return gone.At().has_value() && ended_; })) return std::nullopt;
  static_cast<void>(threads::WaitEnded(menu_, std::chrono::seconds(10)));  // a menu that will not end is left
  menu_ = 0;
  return Ms(std::max(*gone.At(), *ended_) - t0);
}

void MenuHost::Drain() {
  auto& queue = threads::Queue();
  while (auto event = queue.TryTake()) {
    if (auto* call = std::get_if<ThreadCall>(&*event)) call->run();
    const auto* notification = std::get_if<Notification>(&*event);
    if (notification != nullptr && notification->code == kMenuEnded) ended_ = Clock::now();
    queue.Done();
  }
}

}  // namespace kw::bench
