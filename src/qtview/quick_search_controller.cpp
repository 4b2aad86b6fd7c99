#include "qtview/quick_search_controller.hpp"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>

#include "qtview/quick_search_popup.hpp"
#include "qtview/tree_list.hpp"
#include "qtview/tree_rows_model.hpp"

namespace kw::qtview {

QuickSearchController::QuickSearchController(QWidget* window, RecentList recent) : QObject(window) {
  popup_ = new QuickSearchPopup(search_, std::move(recent), window);
  connect(popup_, &QObject::destroyed, this, [this] { popup_ = nullptr; });
  connect(popup_, &QuickSearchPopup::Picked, this, [this](int row, bool byMouse) {
    if (byMouse) sincePick_.start();
    if (tree_) tree_->setFocus(Qt::OtherFocusReason);
    emit Picked(row);
  });
}

QuickSearchController::~QuickSearchController() {
  // The panel reads the index this object holds: it goes first, whichever of the two the
  // window deletes first.
  if (viewport_) viewport_->removeEventFilter(this);
  delete popup_;
}

void QuickSearchController::Open(TreeList* tree, const TreeRowsModel& model) {
  if (tree_ != tree) {
    if (viewport_) viewport_->removeEventFilter(this);
    tree_ = tree;
    viewport_ = tree->viewport();
    viewport_->installEventFilter(this);
  }
  if (model.TextGeneration() != indexed_) {
    const auto& rows = model.Rows();
    search_.SetRows(rows.size(), [&rows](std::size_t i) { return search::RowText{rows[i].text, rows[i].level}; });
    indexed_ = model.TextGeneration();
  }
  popup_->Open(tree);
}

void QuickSearchController::Close() { popup_->Close(false); }

void QuickSearchController::SetWithheld(WithheldOffers offers) {
  withheld_ = std::move(offers);
  if (popup_) popup_->SetWithheld(withheld_.empty() ? nullptr : &withheld_);
}

std::string QuickSearchController::PathOf(const TreeRowsModel& model, int flat) {
  const auto& rows = model.Rows();
  std::vector<int> chain;
  for (int p = flat; p >= 0; p = model.ParentOf(p)) chain.push_back(p);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) path += '\x1F';
    path += rows[static_cast<std::size_t>(*it)].text;
  }
  return path;
}

bool QuickSearchController::eventFilter(QObject* watched, QEvent* event) {
  // The second click of a double-click on a result lands on the tree under the closed
  // panel: it is the same pick, not a click of its own.
  if (sincePick_.isValid() && watched == viewport_.data()) {
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease) {
      if (sincePick_.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval()) return true;
      sincePick_.invalidate();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kw::qtview
