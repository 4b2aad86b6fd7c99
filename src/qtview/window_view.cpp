#include "qtview/window_view.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "qtview/accessible.hpp"
#include "qtview/control_factory.hpp"
#include "qtview/dialog_units.hpp"
#include "qtview/look_assets.hpp"
#include "qtview/message_box_dialog.hpp"
#include "qtview/qstring_latin1.hpp"
#include "qtview/quick_search_controller.hpp"
#include "qtview/quick_search_popup.hpp"
#include "qtview/scoped_depth.hpp"
#include "qtview/tree_list.hpp"
#include "qtview/tree_rows_model.hpp"
#include "qtview/tree_sync.hpp"

namespace kw::qtview {
namespace {

FontDesc FontDescOf(const std::string& face, std::int32_t points, bool bold) { return FontDesc{face, points, bold}; }

constexpr int kFrameRoom = 40;  // pixels kept for the window's frame and title bar

}  // namespace

WindowView::WindowView(WindowLook look, const WindowState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), look_(std::move(look)), thread_(state.thread) {
  InstallAccessibleControls();
  setAttribute(Qt::WA_DeleteOnClose, false);
  setObjectName(FromLatin1(look_.name));
  Build(state);
}

WindowView::~WindowView() = default;

void WindowView::Build(const WindowState& state) {
  ScopedDepth guard(applying_);
  const QFont windowFont = FontOf(FontDescOf(look_.fontFace, look_.points, look_.bold), font());
  setFont(windowFont);
  units_ = DialogUnits(font());
  const QColor background = ColourOf(look_.background);
  if (background.isValid()) {
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Button, background.lighter(108));
    setPalette(p);
    setAutoFillBackground(true);
  }
  design_ = QSize(units_.X(look_.width), units_.Y(look_.height));
  SizeToLook();

  const ControlFactory factory(
      this, units_, [this] { return applying_ > 0; }, [this](UserAction action) { Post(std::move(action)); },
      [this](QWidget* from) { searchedFrom_ = from; }, [this](std::int32_t field) { return ControlWidget(field); });
  for (const auto& l : look_.controls) {
    Control& control = controls_[l.field];
    control.look = &l;
    QWidget* widget = factory.Make(control);
    if (!widget) continue;
    control.y = l.at.y;
    control.height = l.at.height;
    PlaceControl(control);
    widget->raise();
  }

  // Ctrl+K opens the quick search of the window's tree list.
  for (auto& [field, control] : controls_) {
    if (!control.tree) continue;
    quickField_ = field;
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { OpenQuickSearch(); });
    connect(control.tree, &TreeList::StartRequested, this, [this, &control] {
      if (applying_ == 0) StartedFromTree(control, control.tree->CurrentFlat());
    });
    break;
  }

  // Alt with a function key reaches the window wherever the focus is.
  for (int n = 1; n <= 12; ++n) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_F1 + n - 1)), this);
    shortcut->setContext(Qt::WindowShortcut);
    const std::int32_t key = kAlt + kKeyF1 + n - 1;
    connect(shortcut, &QShortcut::activated, this, [this, key] { Post(user::PressKey{key}); });
  }
  ApplyState(state);
}

void WindowView::SizeToLook() {
  // The resource's size is the least the window takes; a screen too small for it (a
  // large scale factor) gets a shorter window whose tree list scrolls.
  QSize least = design_;
  if (const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QRect room = shown->availableGeometry().adjusted(0, 0, -kFrameRoom, -kFrameRoom);
    least = least.boundedTo(room.size()).expandedTo(QSize(units_.X(look_.width / 2), units_.Y(look_.height / 3)));
  }
  setMinimumSize(least);
  resize(least);
}

void WindowView::ApplyState(const WindowState& state, bool reopened) {
  ScopedDepth guard(applying_);
  setWindowTitle(FromLatin1(state.title));
  for (const auto& s : state.controls) {
    Control* control = Find(s.field);
    if (!control || !control->widget) continue;
    if (control->tree || control->combo) {
      if (reopened && s.rows.empty()) {
        control->staleRows = true;
      } else {
        ApplyRows(s.field, s.rows);
      }
    }
    if (!s.contents.empty() || control->entry || control->check) ApplyContents(s.field, s.contents);
    ApplySelection(s.field, s.selected);
    control->y = s.y;
    control->height = s.height;
    PlaceControl(*control);
    control->widget->setVisible(!s.hidden);
    control->widget->setEnabled(!s.disabled);
  }
}

void WindowView::PlaceControl(Control& control) {
  if (!control.widget) return;
  const ControlLook& l = *control.look;
  const DialogUnits& du = units_;
  QRect r = du.Rect(l.at.x, control.y, l.at.width, control.height);
  if (l.at.width == kDefaultSize || l.at.height == kDefaultSize) {
    const QSize hint = control.widget->sizeHint();
    if (l.at.width == kDefaultSize) r.setWidth(hint.width());
    if (l.at.height == kDefaultSize) r.setHeight(qMin(hint.height(), du.Y(10)));
  }
  // The tree list and a wide button on the window itself follow the window's size;
  // the sheet and what lies on it keep their places.
  constexpr int kNear = 8;  // dialog units from the window's edge
  const bool onWindow = l.parent == 0 && (l.kind == ControlKind::List || l.kind == ControlKind::Button);
  if (onWindow && l.at.width != kDefaultSize && l.at.x + l.at.width + kNear >= look_.width) {
    r.setWidth(qMax(du.X(20), r.width() + width() - design_.width()));
  }
  if (onWindow && l.kind == ControlKind::List && control.height > 1 &&
      control.y + control.height + kNear >= look_.height) {
    r.setHeight(qMax(du.Y(20), r.height() + height() - design_.height()));
  }
  control.widget->setGeometry(r);
}

void WindowView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  emit Shown();
  emit VisibilityChanged(true, isMinimized());
  if (quickWhenShown_) {
    quickWhenShown_ = false;
    // Once the window manager has mapped and activated it.
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) {
        BringToFront();
        OpenQuickSearch();
      }
    });
  }
}

void WindowView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) emit VisibilityChanged(false, false);
}

void WindowView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isVisible()) emit VisibilityChanged(true, isMinimized());
}

void WindowView::OpenQuickSearchWhenShown() {
  if (isVisible()) {
    BringToFront();
    OpenQuickSearch();
    return;
  }
  quickWhenShown_ = true;
}

void WindowView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (auto& [field, control] : controls_) PlaceControl(control);
}

WindowView::Control* WindowView::Find(std::int32_t field) {
  const auto it = controls_.find(field);
  return it == controls_.end() ? nullptr : &it->second;
}

QWidget* WindowView::ControlWidget(std::int32_t field) const {
  const auto it = controls_.find(field);
  return it == controls_.end() ? nullptr : it->second.widget;
}

TreeRowsModel* WindowView::TreeModel(std::int32_t field) const {
  const auto it = controls_.find(field);
  return it == controls_.end() ? nullptr : it->second.model;
}

void WindowView::ApplyProperty(std::int32_t field, PropertyCode code, const PropertyValue& value) {
  ScopedDepth guard(applying_);
  if (field == 0) {
    switch (code) {
      case PropertyCode::Text:
        setWindowTitle(FromLatin1(AsText(value)));
        break;
      case PropertyCode::Hide:
        if (AsNumber(value) != 0) {
          showWhenReady_ = false;
          if (isVisible() && !isMinimized()) hiddenAt_ = geometry();
          hide();
        } else {
          BringToFront();
        }
        break;
      case PropertyCode::Height: {
        const int h = units_.Y(AsNumber(value));
        setMinimumHeight(qMin(h, minimumHeight()));
        resize(width(), qMax(h, minimumHeight()));
        break;
      }
      default:
        break;
    }
    return;
  }
  Control* control = Find(field);
  if (!control || !control->widget) return;
  switch (code) {
    case PropertyCode::Text:
      if (control->button) control->button->setText(FromLatin1(AsText(value)));
      if (control->check) control->check->setText(FromLatin1(AsText(value)));
      break;
    case PropertyCode::Hide:
      control->widget->setVisible(AsNumber(value) == 0);
      break;
    case PropertyCode::Disable:
      control->widget->setEnabled(AsNumber(value) == 0);
      break;
    case PropertyCode::YPos:
      control->y = AsNumber(value);
      PlaceControl(*control);
      break;
    case PropertyCode::Height:
      control->height = AsNumber(value);
      PlaceControl(*control);
      break;
    default:
      break;
  }
}

void WindowView::ApplyLevels(std::int32_t field, std::vector<std::int32_t> levels) {
  ScopedDepth guard(applying_);
  Control* control = Find(field);
  if (control && control->sync) control->sync->ApplyLevels(std::move(levels));
}

void WindowView::ApplyRows(std::int32_t field, std::vector<ListRow> rows) {
  ScopedDepth guard(applying_);
  Control* control = Find(field);
  if (!control) return;
  control->staleRows = false;
  if (control->sync) {
    control->sync->ApplyRows(std::move(rows));
  } else if (control->combo) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& r : rows) texts.push_back(FromLatin1(r.text));
    // The same texts again (the window opened again) leave the list as it is.
    bool same = control->combo->count() == texts.size();
    for (int i = 0; same && i < texts.size(); ++i) same = control->combo->itemText(i) == texts[i];
    if (!same) {
      control->combo->clear();
      control->combo->addItems(texts);
    }
    control->combo->setCurrentIndex(control->selected - 1);
  }
}

void WindowView::ApplySelection(std::int32_t field, std::int32_t row) {
  ScopedDepth guard(applying_);
  Control* control = Find(field);
  if (!control) return;
  control->selected = row;
  if (control->sync) {
    // Opening the branches above the row posts their openings, which would forget where
    // the user searched from.
    QWidget* const searchedFrom = searchedFrom_;
    control->sync->ApplySelection(row);
    // The row a search from the entry or the drop-down found takes the focus, so that
    // Enter starts it. Whether the user is still there is asked of the window, which may
    // not be active again yet when the search's own prompt has just closed.
    if (row > 0 && searchedFrom && focusWidget() == searchedFrom) control->tree->setFocus(Qt::OtherFocusReason);
    searchedFrom_ = nullptr;
  } else if (control->combo) {
    control->combo->setCurrentIndex(row - 1);
  }
}

void WindowView::ApplyContents(std::int32_t field, const std::string& contents) {
  ScopedDepth guard(applying_);
  Control* control = Find(field);
  if (!control) return;
  if (control->entry) {
    const QString text = FromLatin1(contents);
    if (control->entry->text() != text) control->entry->setText(text);
  } else if (control->check) {
    control->check->setChecked(contents == "1");
  }
}

Button WindowView::Ask(const MessageBoxRequest& request) {
  // A box stands over its window: the window waiting for its thread shows first.
  ShowIfWaiting();
  return MessageBoxDialog::Ask(request, this);
}

void WindowView::SetRecent(RecentList list, RecentStarted started) {
  recentList_ = std::move(list);
  recentStarted_ = std::move(started);
}

bool WindowView::OpenQuickSearch() {
  Control* control = Find(quickField_);
  if (!control || !control->tree || !control->tree->isVisible() || !control->tree->isEnabled()) return false;
  if (!quick_) {
    quick_ =
        new QuickSearchController(this, [this] { return recentList_ ? recentList_() : std::vector<std::string>{}; });
    connect(quick_, &QuickSearchController::Picked, this, [this](int row) {
      Control* c = Find(quickField_);
      if (!c || !c->sync) return;
      c->sync->StartRow(row);
      StartedFromTree(*c, row);
    });
    quick_->SetWithheld(std::move(withheld_));
  }
  quick_->Open(control->tree, *control->model);
  return true;
}

QuickSearchPopup* WindowView::QuickSearchBox() const { return quick_ ? quick_->Popup() : nullptr; }

void WindowView::SetWithheld(WithheldOffers offers) {
  if (quick_) {
    quick_->SetWithheld(std::move(offers));
  } else {
    withheld_ = std::move(offers);
  }
}

void WindowView::StartedFromTree(Control& control, int flat) {
  // A leaf accepted may start a procedure; whether it did, the module tells (ProcedureStarted).
  acceptedLeaf_.clear();
  lastAccepted_.clear();
  if (flat < 0 || control.model->HasChildren(flat)) return;
  lastAccepted_ = QuickSearchController::PathOf(*control.model, flat);
  if (recentStarted_) acceptedLeaf_ = lastAccepted_;
}

void WindowView::ProcedureStarted() {
  if (acceptedLeaf_.empty() || !recentStarted_) return;
  recentStarted_(acceptedLeaf_);
  acceptedLeaf_.clear();
}

void WindowView::ShowWhenReady(std::function<bool()> askReady) {
  showWhenReady_ = true;
  askReady_ = std::move(askReady);
  readyAwaited_ = 1;
}

void WindowView::Ready() {
  if (showWhenReady_ && readyAwaited_ > 1) {
    --readyAwaited_;
    return;
  }
  ShowIfWaiting();
}

void WindowView::ShowIfWaiting() {
  DropStaleRows();
  if (!showWhenReady_) return;
  showWhenReady_ = false;
  askReady_ = nullptr;
  readyAwaited_ = 0;
  show();
}

void WindowView::DropStaleRows() {
  for (auto& [field, control] : controls_) {
    if (!control.staleRows) continue;
    ApplyRows(field, {});
    ApplySelection(field, control.selected);
  }
}

void WindowView::Reopen(const WindowState& state) {
  ScopedDepth guard(applying_);
  thread_ = state.thread;
  closedByModel_ = false;
  showWhenReady_ = false;
  quickWhenShown_ = false;
  hiddenAt_.reset();
  searchedFrom_ = nullptr;
  acceptedLeaf_.clear();
  lastAccepted_.clear();
  if (quick_) quick_->Close();
  // Nothing the user or the module did last time stays: the focus, the texts, the places,
  // the size and the rows come back as a new view would have them.
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  for (auto& [field, control] : controls_) {
    const ControlLook& l = *control.look;
    if (control.button) control.button->setText(FromLatin1(l.text));
    if (control.check) control.check->setText(FromLatin1(l.text));
    if (control.sync) control.sync->Forget();
    control.selected = 0;
    control.y = l.at.y;
    control.height = l.at.height;
    if (control.widget) {
      control.widget->setVisible(true);
      control.widget->setEnabled(true);
    }
  }
  SizeToLook();
  for (auto& [field, control] : controls_) PlaceControl(control);
  ApplyState(state, true);
  for (auto& [field, control] : controls_) {
    if (control.tree) control.tree->scrollToTop();
  }
}

void WindowView::BringToFront() {
  DropStaleRows();
  showWhenReady_ = false;
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  // Left to the window manager, a window shown again would be placed anew, elsewhere
  // each time: it asks for the place it had, which the window then holds as its own (a
  // widget's setGeometry to the same place would change nothing and ask for nothing).
  if (!isVisible() && hiddenAt_) {
    if (QWindow* handle = windowHandle()) {
      handle->setGeometry(*hiddenAt_);
    } else {
      setGeometry(*hiddenAt_);
    }
  }
  hiddenAt_.reset();
  show();
  raise();
  activateWindow();
}

void WindowView::CloseFromModel() {
  closedByModel_ = true;
  quickWhenShown_ = false;
  showWhenReady_ = false;  // closed before it was ever ready: it does not show late
  close();
}

void WindowView::closeEvent(QCloseEvent* event) {
  if (closedByModel_) {
    event->accept();
    return;
  }
  // The owner decides: the window closes when its thread says so.
  event->ignore();
  Post(user::Close{});
}

void WindowView::Post(UserAction action) {
  searchedFrom_ = nullptr;
  // Only the tree's own selecting, opening and accepting keep the leaf accepted last:
  // whatever else the user does next may start a procedure of its own.
  const bool treeMove = std::holds_alternative<user::SelectRow>(action) ||
                        std::holds_alternative<user::OpenBranch>(action) ||
                        std::holds_alternative<user::Accept>(action);
  if (!treeMove || FieldOf(action) != quickField_) acceptedLeaf_.clear();
  if (!threads::Post(thread_, std::move(action))) return;
  // The thread's answer to it is part of what the window first shows.
  if (showWhenReady_ && askReady_ && askReady_()) ++readyAwaited_;
}

}  // namespace kw::qtview
