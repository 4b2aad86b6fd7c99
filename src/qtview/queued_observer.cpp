/*
 * Turns what a window tells into closures that carry copies and the window's id, and passes them
 * through Send, which either holds them or posts them to the hub's inbox. Opened goes out at once
 * and starts the hold; Flush ends it by posting the held calls as one, in their order. The
 * closures look the view up by id only when they run, so a call for a view already gone does
 * nothing.
 */
#include "qtview/queued_observer.hpp"

#include <QThread>
#include <atomic>
#include <future>

#include "qtview/view_hub.hpp"
#include "qtview/window_look.hpp"
#include "qtview/window_view.hpp"
#include "runtime/window.hpp"

namespace kw::qtview {
namespace {

// Atomic because observers may be made on several threads at once.
std::atomic<std::uint64_t> gNextId{1};
// An opening that takes longer than this stops holding back what it tells.
constexpr std::chrono::milliseconds kHoldAtMost{50};

}  // namespace

QueuedObserver::QueuedObserver(std::shared_ptr<HubLink> link) : link_(std::move(link)), id_(gNextId++) {}

// A window dropped without being closed still has its view closed; after a Closed call this does
// nothing.
QueuedObserver::~QueuedObserver() { Closed(); }

bool QueuedObserver::Send(Call call) {
  // No timer runs: the age of the hold is checked only when another call comes, and what was held
  // goes out ahead of that call.
  if (holding_ && std::chrono::steady_clock::now() - heldSince_ > kHoldAtMost) Flush();
  if (holding_) {
    held_.push_back(std::move(call));
    return true;
  }
  // Kept through the post, so that the hub cannot be detached under this mutex between the check
  // and the use.
  std::lock_guard lock(link_->mutex);
  ViewHub* hub = link_->hub;
  if (!hub) return false;
  hub->Inbox().Post([hub, call = std::move(call)] { call(*hub); });
  return true;
}

bool QueuedObserver::Flush() {
  // Cleared before Send below, which would otherwise take the batch for one more call to hold.
  holding_ = false;
  if (held_.empty()) return true;
  std::vector<Call> calls;
  calls.swap(held_);
  return Send([calls = std::move(calls)](ViewHub& hub) {
    for (const auto& call : calls) call(hub);
  });
}

void QueuedObserver::Opened(const Window& window, const WindowState& state) {
  Send([id = id_, look = CopyLook(window.Desc()), state](ViewHub& hub) mutable {
    hub.Open(id, std::move(look), std::move(state));
  });
  // Set only after the opening was sent, so that the view can be made while the rest is gathered.
  holding_ = true;
  heldSince_ = std::chrono::steady_clock::now();
}

void QueuedObserver::Closed() {
  if (closed_) return;
  closed_ = true;
  Flush();
  Send([id = id_](ViewHub& hub) { hub.Close(id); });
}

void QueuedObserver::Ready() {
  // During a hold this joins the held calls as the last one, and the flush then sends them
  // together, so the view has its contents before it is told it is ready.
  Send([id = id_](ViewHub& hub) { hub.Ready(id); });
  Flush();
}

void QueuedObserver::PropertyChanged(std::int32_t field, PropertyCode code, const PropertyValue& value) {
  Send([id = id_, field, code, value](ViewHub& hub) {
    if (auto* v = hub.View(id)) v->ApplyProperty(field, code, value);
  });
}

void QueuedObserver::RowsChanged(std::int32_t field, const std::vector<ListRow>& rows) {
  Send([id = id_, field, rows](ViewHub& hub) mutable {
    if (auto* v = hub.View(id)) v->ApplyRows(field, std::move(rows));
  });
}

void QueuedObserver::LevelsChanged(std::int32_t field, const std::vector<ListRow>& rows) {
  std::vector<std::int32_t> levels;
  levels.reserve(rows.size());
  for (const auto& row : rows) levels.push_back(row.level);
  Send([id = id_, field, levels = std::move(levels)](ViewHub& hub) mutable {
    if (auto* v = hub.View(id)) v->ApplyLevels(field, std::move(levels));
  });
}

void QueuedObserver::SelectionChanged(std::int32_t field, std::int32_t row) {
  Send([id = id_, field, row](ViewHub& hub) {
    if (auto* v = hub.View(id)) v->ApplySelection(field, row);
  });
}

void QueuedObserver::ContentsChanged(std::int32_t field, const std::string& contents) {
  Send([id = id_, field, contents](ViewHub& hub) {
    if (auto* v = hub.View(id)) v->ApplyContents(field, contents);
  });
}

Button QueuedObserver::AskMessageBox(const MessageBoxRequest& request) {
  // The box stands over the window as it is so far.
  Flush();
  {
    // A window owned by the GUI thread itself asks directly: waiting for a queued call
    // would wait for ourselves.
    std::unique_lock lock(link_->mutex);
    ViewHub* hub = link_->hub;
    if (hub && QThread::currentThread() == hub->thread()) {
      // Released before asking, since the mutex is not recursive: a Send from this thread while
      // the box is up would lock it again.
      lock.unlock();
      auto* v = hub->View(id_);
      return v ? v->Ask(request) : SafeAnswer(request);
    }
  }
  auto answer = std::make_shared<std::promise<Button>>();
  auto future = answer->get_future();
  // Whoever drops the call without running it (the hub went away) answers it safely.
  struct Reply {
    // A promise cannot be copied but a std::function's callable must be, hence the shared
    // pointers.
    std::shared_ptr<std::promise<Button>> promise;
    MessageBoxRequest request;
    bool given = false;
    void Give(Button code) {
      // A second set_value would throw, and the destructor comes here after a normal answer too.
      if (given) return;
      given = true;
      promise->set_value(code);
    }
    ~Reply() { Give(SafeAnswer(request)); }
  };
  auto reply = std::make_shared<Reply>();
  reply->promise = answer;
  reply->request = request;
  const bool sent = Send([id = id_, reply](ViewHub& hub) {
    auto* v = hub.View(id);
    reply->Give(v ? v->Ask(reply->request) : SafeAnswer(reply->request));
  });
  // Gives up this thread's own share before waiting. Otherwise a call dropped unrun would not
  // destroy the reply, and the wait below would never end.
  reply.reset();
  if (!sent) return SafeAnswer(request);
  return future.get();
}

}  // namespace kw::qtview
