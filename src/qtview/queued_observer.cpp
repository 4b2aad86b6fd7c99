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

std::atomic<std::uint64_t> gNextId{1};

}  // namespace

QueuedObserver::QueuedObserver(std::shared_ptr<HubLink> link) : link_(std::move(link)), id_(gNextId++) {}

QueuedObserver::~QueuedObserver() { Closed(); }

template <class Fn>
bool QueuedObserver::Send(Fn fn) {
  std::lock_guard lock(link_->mutex);
  ViewHub* hub = link_->hub;
  if (!hub) return false;
  hub->Inbox().Post([hub, fn = std::move(fn)]() mutable { fn(*hub); });
  return true;
}

void QueuedObserver::Opened(const Window& window, const WindowState& state) {
  Send([id = id_, look = CopyLook(window.Desc()), state](ViewHub& hub) mutable {
    hub.Open(id, std::move(look), std::move(state));
  });
}

void QueuedObserver::Closed() {
  if (closed_) return;
  closed_ = true;
  Send([id = id_](ViewHub& hub) { hub.Close(id); });
}

void QueuedObserver::Ready() {
  Send([id = id_](ViewHub& hub) { hub.Ready(id); });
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

std::int32_t QueuedObserver::AskMessageBox(const MessageBoxRequest& request) {
  {
    // A window owned by the GUI thread itself asks directly: waiting for a queued call
    // would wait for ourselves.
    std::unique_lock lock(link_->mutex);
    ViewHub* hub = link_->hub;
    if (hub && QThread::currentThread() == hub->thread()) {
      lock.unlock();
      auto* v = hub->View(id_);
      return v ? v->Ask(request) : SafeAnswer(request);
    }
  }
  auto answer = std::make_shared<std::promise<std::int32_t>>();
  auto future = answer->get_future();
  // Whoever drops the call without running it (the hub went away) answers it safely.
  struct Reply {
    std::shared_ptr<std::promise<std::int32_t>> promise;
    MessageBoxRequest request;
    bool given = false;
    void Give(std::int32_t code) {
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
  reply.reset();
  if (!sent) return SafeAnswer(request);
  return future.get();
}

}  // namespace kw::qtview
