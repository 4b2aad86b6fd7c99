#include "qtview/view_hub.hpp"

#include "qtview/queued_observer.hpp"
#include "qtview/window_view.hpp"

namespace kw::qtview {
namespace {

constexpr std::size_t kRecentKept = 20;

}  // namespace

ViewHub::ViewHub(QObject* parent) : QObject(parent), link_(std::make_shared<HubLink>()), inbox_(this) {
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
  connect(view, &WindowView::Shown, this, [this, view] { emit ViewShown(view); });
  view->SetRecent([this] { return recent_; },
                  [this](const std::string& path) {
                    std::erase(recent_, path);
                    recent_.insert(recent_.begin(), path);
                    if (recent_.size() > kRecentKept) recent_.resize(kRecentKept);
                    if (saveRecent_) saveRecent_(recent_);
                  });
  if (const auto kept = geometry_.find(view->Look().name); kept != geometry_.end()) view->restoreGeometry(kept->second);
  if (!state.hidden) view->show();
  emit ViewOpened(view);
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
  WindowView* view = it->second;
  views_.erase(it);
  // The size and place the user gave a window serve its next opening.
  if (view->isVisible()) geometry_[view->Look().name] = view->saveGeometry();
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
