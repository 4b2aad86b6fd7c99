#include "qtview/view_hub.hpp"

#include <QTimer>
#include <mutex>

#include "qtview/accessible.hpp"
#include "qtview/queued_observer.hpp"
#include "qtview/window_view.hpp"
#include "runtime/threads.hpp"

namespace kw::qtview {
namespace {

constexpr std::size_t kRecentKept = 20;
// A window whose thread is still busy after this long shows as it is.
constexpr int kShowAnywayMs = 250;

}  // namespace

ViewHub::ViewHub(QObject* parent) : QObject(parent), link_(std::make_shared<HubLink>()), inbox_(this) {
  link_->hub = this;
  InstallAccessibleControls();
}

ViewHub::~ViewHub() {
  if (installed_) SetViewFactory(nullptr);
  {
    std::lock_guard lock(link_->mutex);
    link_->hub = nullptr;
  }
  // The views go while the hub's members they call back (the recent list) are still here.
  for (auto& [id, view] : views_) view->CloseFromModel();
  views_.clear();
  spare_.clear();
}

void ViewHub::Install() {
  installed_ = true;
  SetViewFactory([link = link_](const Window&) -> std::unique_ptr<WindowObserver> {
    return std::make_unique<QueuedObserver>(link);
  });
}

void ViewHub::Open(std::uint64_t id, WindowLook look, WindowState state) {
  std::unique_ptr<WindowView> owned;
  if (const auto spare = spare_.find(look.name); spare != spare_.end()) {
    if (spare->second->Look() == look) {
      owned = std::move(spare->second);
      owned->Reopen(state);
    }
    spare_.erase(spare);
  }
  WindowView* view = owned.get();
  if (!view) {
    owned = std::make_unique<WindowView>(std::move(look), state);
    view = owned.get();
    connect(view, &WindowView::Shown, this, [this, view] { emit ViewShown(view); });
    connect(view, &WindowView::VisibilityChanged, this,
            [this, view](bool visible, bool minimised) { emit ViewVisibility(view, visible, minimised); });
    view->SetRecent([this] { return recent_; },
                    [this](const std::string& path) {
                      std::erase(recent_, path);
                      recent_.insert(recent_.begin(), path);
                      if (recent_.size() > kRecentKept) recent_.resize(kRecentKept);
                      if (saveRecent_) saveRecent_(recent_);
                    });
  }
  views_[id] = std::move(owned);
  if (const auto kept = geometry_.find(view->Look().name); kept != geometry_.end()) view->restoreGeometry(kept->second);
  // Shown once its thread has done what it does on opening, so that the first frame
  // already has it all; a thread that takes long shows its window as it is.
  if (!state.hidden) {
    view->ShowWhenReady([link = link_, id, thread = state.thread] {
      // Run on the thread after what the view posted: once the thread has nothing more to
      // do, its answer is with the view.
      return threads::Post(thread, ThreadCall{[link, id] {
                             threads::Queue().WhenIdle([link, id] {
                               std::lock_guard lock(link->mutex);
                               if (ViewHub* hub = link->hub) hub->Inbox().Post([hub, id] { hub->Ready(id); });
                             });
                           }});
    });
    QTimer::singleShot(kShowAnywayMs, view, [view] { view->ShowIfWaiting(); });
  }
  emit ViewOpened(view);
}

void ViewHub::Ready(std::uint64_t id) {
  if (auto* view = View(id)) view->Ready();
}

void ViewHub::ProcedureStarted(ThreadNumber thread) {
  for (auto& [id, view] : views_) {
    if (view->Thread() == thread) view->ProcedureStarted();
  }
}

void ViewHub::SetRecent(std::vector<std::string> recent, std::function<void(const std::vector<std::string>&)> save) {
  recent_ = std::move(recent);
  if (recent_.size() > kRecentKept) recent_.resize(kRecentKept);
  saveRecent_ = std::move(save);
}

void ViewHub::Close(std::uint64_t id) {
  const auto it = views_.find(id);
  if (it == views_.end()) return;
  std::unique_ptr<WindowView> view = std::move(it->second);
  views_.erase(it);
  // The size and place the user gave a window serve its next opening.
  if (view->isVisible()) geometry_[view->Look().name] = view->saveGeometry();
  emit ViewClosed(view.get());
  view->CloseFromModel();
  // One spare a window name: the one there before goes once the event loop is back.
  std::unique_ptr<WindowView>& spare = spare_[view->Look().name];
  if (spare) spare.release()->deleteLater();
  spare = std::move(view);
}

bool ViewHub::event(QEvent* event) { return inbox_.Run(event) || QObject::event(event); }

WindowView* ViewHub::View(std::uint64_t id) const {
  const auto it = views_.find(id);
  return it == views_.end() ? nullptr : it->second.get();
}

std::vector<WindowView*> ViewHub::Views() const {
  std::vector<WindowView*> out;
  for (const auto& [id, view] : views_) out.push_back(view.get());
  return out;
}

WindowView* ViewHub::Latest() const { return views_.empty() ? nullptr : views_.rbegin()->second.get(); }

}  // namespace kw::qtview
