#include "qtview/tree_sync.hpp"

#include <QItemSelectionModel>
#include <cstdlib>

#include "qtview/scoped_depth.hpp"
#include "qtview/tree_list.hpp"
#include "qtview/tree_rows_model.hpp"

namespace kw::qtview {

TreeSync::TreeSync(TreeList* tree, TreeRowsModel* model, std::int32_t field, Applying applying, Post post)
    : QObject(tree), tree_(tree), model_(model), field_(field), applying_(std::move(applying)), post_(std::move(post)) {
  // Only the user's own choice of a row is a selection: focus entering the list, or the
  // view moving its current row by itself, selects nothing in the window.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (applying_() || restoring_ > 0 || !tree_->UserMoving()) return;
    const int flat = model_->FlatOf(current);
    if (flat < 0) return;
    selected_ = flat + 1;
    post_(user::SelectRow{field_, flat + 1});
  });
  connect(tree_, &TreeList::StartRequested, this, [this] {
    if (!applying_()) post_(user::Accept{field_});
  });
  connect(tree_, &TreeList::BranchToggled, this, &TreeSync::UserBranch);
}

void TreeSync::UserBranch(int flat, bool open) {
  if (applying_()) return;
  pendingOpen_[flat] = open;
  post_(user::OpenBranch{field_, flat + 1, open});
  ShowSelected();
}

template <class LevelAt>
void TreeSync::KeepPending(std::size_t count, LevelAt levelAt) {
  if (count != model_->Rows().size()) pendingOpen_.clear();
  for (auto it = pendingOpen_.begin(); it != pendingOpen_.end();) {
    std::int32_t& level = levelAt(static_cast<std::size_t>(it->first));
    if ((level > 0) == it->second) {
      it = pendingOpen_.erase(it);
    } else {
      level = it->second ? std::abs(level) : -std::abs(level);
      ++it;
    }
  }
}

void TreeSync::ApplyRows(std::vector<ListRow> rows) {
  KeepPending(rows.size(), [&rows](std::size_t i) -> std::int32_t& { return rows[i].level; });
  Shown(model_->SetRows(std::move(rows)));
}

void TreeSync::ApplyLevels(std::vector<std::int32_t> levels) {
  // Levels follow the rows they belong to; any other count is not of these rows.
  if (levels.size() != model_->Rows().size()) return;
  KeepPending(levels.size(), [&levels](std::size_t i) -> std::int32_t& { return levels[i]; });
  Shown(model_->SetLevels(levels));
}

void TreeSync::Shown(bool reset) {
  if (!reset) {
    ShowSelected();
    return;
  }
  pendingOpen_.clear();
  const QModelIndex at = model_->IndexOfFlat(selected_ - 1);
  if (at.isValid()) tree_->setCurrentIndex(at);
}

void TreeSync::ShowSelected() {
  const QModelIndex at = model_->IndexOfFlat(selected_ - 1);
  if (!at.isValid() || tree_->selectionModel()->isSelected(at)) return;
  ScopedDepth restoring(restoring_);
  tree_->setCurrentIndex(at);
}

void TreeSync::OpenAncestors(int flat) {
  std::vector<int> chain;
  for (int p = model_->ParentOf(flat); p >= 0; p = model_->ParentOf(p)) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const int p = *it;
    const int level = model_->Rows()[static_cast<std::size_t>(p)].level;
    if (level < 0) {
      // Shown as the user's own opening of the branch, so the module's tree agrees.
      model_->SetLevel(p, -level);
      pendingOpen_[p] = true;
      post_(user::OpenBranch{field_, p + 1, true});
    }
  }
}

void TreeSync::StartRow(int flat) {
  if (flat < 0 || flat >= static_cast<int>(model_->Rows().size())) return;
  // Each closed branch above opens as the user's own opening (UserBranch tells the window).
  std::vector<int> chain;
  for (int p = model_->ParentOf(flat); p >= 0; p = model_->ParentOf(p)) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) tree_->SetOpen(*it, true);
  const QModelIndex at = model_->IndexOfFlat(flat);
  if (!at.isValid()) return;
  selected_ = flat + 1;
  post_(user::SelectRow{field_, flat + 1});
  tree_->setCurrentIndex(at);  // shown as chosen; not the user's own move, so posted once
  tree_->scrollTo(at);
  post_(user::Accept{field_});
}

void TreeSync::ApplySelection(std::int32_t row) {
  selected_ = row;
  const int flat = row - 1;
  if (flat < 0 || flat >= static_cast<int>(model_->Rows().size())) {
    tree_->selectionModel()->clearSelection();
    tree_->setCurrentIndex(QModelIndex());
    return;
  }
  OpenAncestors(flat);
  const QModelIndex at = model_->IndexOfFlat(flat);
  tree_->setCurrentIndex(at);
  tree_->scrollTo(at);
}

}  // namespace kw::qtview
