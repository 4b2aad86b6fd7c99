#include "qtview/view_hub.hpp"

#include <QThread>
#include <atomic>
#include <future>
#include <mutex>

#include "qtview/call_event.hpp"
#include "qtview/window_view.hpp"

namespace kw::qtview {

// What observers on other threads hold of the hub: cleared when the hub goes away, so
// that a late observer finds nobody to tell rather than a dangling object.
struct ViewHub::Link {
  std::mutex mutex;
  ViewHub* hub = nullptr;
};

namespace {

std::atomic<std::uint64_t> gNextId{1};

class QueuedObserver final : public WindowObserver {
 public:
  explicit QueuedObserver(std::shared_ptr<ViewHub::Link> link) : link_(std::move(link)), id_(gNextId++) {}

  ~QueuedObserver() override { Closed(); }

  void Opened(const Window& window, const WindowState& state) override {
    Send([id = id_, look = CopyLook(window.Desc()), state](ViewHub& hub) mutable {
      hub.Open(id, std::move(look), std::move(state));
    });
  }

  void Closed() override {
    if (closed_) return;
    closed_ = true;
    Send([id = id_](ViewHub& hub) { hub.Close(id); });
  }

  void PropertyChanged(std::int32_t field, PropertyCode code, const PropertyValue& value) override {
    Send([id = id_, field, code, value](ViewHub& hub) {
      if (auto* v = hub.View(id)) v->ApplyProperty(field, code, value);
    });
  }

  void RowsChanged(std::int32_t field, const std::vector<ListRow>& rows) override {
    Send([id = id_, field, rows](ViewHub& hub) mutable {
      if (auto* v = hub.View(id)) v->ApplyRows(field, std::move(rows));
    });
  }

  void SelectionChanged(std::int32_t field, std::int32_t row) override {
    Send([id = id_, field, row](ViewHub& hub) {
      if (auto* v = hub.View(id)) v->ApplySelection(field, row);
    });
  }

  void ContentsChanged(std::int32_t field, const std::string& contents) override {
    Send([id = id_, field, contents](ViewHub& hub) {
      if (auto* v = hub.View(id)) v->ApplyContents(field, contents);
    });
  }

  std::int32_t AskMessageBox(const MessageBoxRequest& request) override {
    {
      // A window owned by the GUI thread itself asks directly: waiting for a queued
      // call would wait for ourselves.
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

 private:
  template <class Fn>
  bool Send(Fn fn) {
    std::lock_guard lock(link_->mutex);
    ViewHub* hub = link_->hub;
    if (!hub) return false;
    hub->Inbox().Post([hub, fn = std::move(fn)]() mutable { fn(*hub); });
    return true;
  }

  std::shared_ptr<ViewHub::Link> link_;
  std::uint64_t id_;
  bool closed_ = false;
};

}  // namespace

ViewHub::ViewHub(QObject* parent) : QObject(parent), link_(std::make_shared<Link>()), inbox_(this) {
  link_->hub = this;
}

ViewHub::~ViewHub() {
  if (installed_) SetViewFactory(nullptr);
  {
    std::lock_guard lock(link_->mutex);
    link_->hub = nullptr;
  }
  for (auto& [id, view] : views_) {
    view->CloseFromModel();
    delete view;
  }
  views_.clear();
}

void ViewHub::Install() {
  installed_ = true;
  SetViewFactory([link = link_](const Window&) -> std::unique_ptr<WindowObserver> {
    return std::make_unique<QueuedObserver>(link);
  });
}

void ViewHub::Open(std::uint64_t id, WindowLook look, WindowState state) {
  auto* view = new WindowView(std::move(look), state);
  views_[id] = view;
  if (!state.hidden) view->show();
  emit ViewOpened(view);
}

void ViewHub::Close(std::uint64_t id) {
  const auto it = views_.find(id);
  if (it == views_.end()) return;
  WindowView* view = it->second;
  views_.erase(it);
  emit ViewClosed(view);
  view->CloseFromModel();
  view->deleteLater();
}

bool ViewHub::event(QEvent* event) { return inbox_.Run(event) || QObject::event(event); }

WindowView* ViewHub::View(std::uint64_t id) const {
  const auto it = views_.find(id);
  return it == views_.end() ? nullptr : it->second;
}

std::vector<WindowView*> ViewHub::Views() const {
  std::vector<WindowView*> out;
  for (const auto& [id, view] : views_) out.push_back(view);
  return out;
}

WindowView* ViewHub::Latest() const { return views_.empty() ? nullptr : views_.rbegin()->second; }

}  // namespace kw::qtview
