/*
 * Keeps a tree as a flat list in reading order, where a row's signed level holds its depth and
 * whether it is open, and gives the view a one-level list of the rows no closed branch hides. One
 * pass derives parents and subtree ends from the depths; a second derives the shown rows from
 * those ends and the signs, so it must come after. A change that keeps every depth leaves the
 * shape alone and only moves rows in or out of the shown list; any other resets the model. Each
 * index carries its flat number, which holds while branches open and close.
 */
#include "qtview/tree_rows_model.hpp"

#include <QBrush>
#include <atomic>
#include <cstdlib>

#include "qtview/look_assets.hpp"
#include "qtview/qstring_latin1.hpp"

namespace kw::qtview {

TreeRowsModel::TreeRowsModel(QObject* parent) : QAbstractItemModel(parent) { NewTexts(); }

// The sign is dropped, so 3 and -3 are both depth 3, and a level of 0 counts as depth 1.
int TreeRowsModel::Depth(const ListRow& row) { return qMax(1, std::abs(row.level)); }

void TreeRowsModel::NewTexts() {
  // Shared by every model, so that a model made where another was freed starts elsewhere.
  static std::atomic<std::uint64_t> next{1};
  // Relaxed order is enough: the number only has to be unique, and no other data is published
  // through it.
  textGeneration_ = next.fetch_add(1, std::memory_order_relaxed);
}

// For changes that keep the number of rows and every depth, since the parents and subtree ends are
// not derived again here.
template <class Apply>
void TreeRowsModel::ChangeAll(Apply apply) {
  // The view lays its rows out once, after every branch is set, rather than once per
  // branch; the rows it holds on to (the current one, the selected) follow their rows,
  // or are let go while hidden.
  emit layoutAboutToBeChanged();
  apply();
  ComputeShown();
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  // The old indexes still name their rows by flat number, though their row positions are out of
  // date by now. A row that is hidden maps to an invalid index.
  for (const QModelIndex& at : from) to.push_back(IndexOfFlat(static_cast<int>(at.internalId())));
  changePersistentIndexList(from, to);
  emit layoutChanged();
}

// Returns true when the model was reset, which drops the view's indexes, and false when the rows
// were changed in place. Only depths decide this: a level going from 2 to -2 keeps the shape, from
// 2 to 3 does not.
bool TreeRowsModel::SetRows(std::vector<ListRow> rows) {
  bool sameShape = rows.size() == rows_.size();
  for (std::size_t i = 0; sameShape && i < rows.size(); ++i) {
    sameShape = Depth(rows[i]) == Depth(rows_[i]);
  }
  if (!sameShape) {
    beginResetModel();
    rows_ = std::move(rows);
    Rebuild();
    NewTexts();
    endResetModel();
    return true;
  }
  std::vector<int> changed;
  bool newTexts = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] == rows_[i]) continue;
    changed.push_back(static_cast<int>(i));
    newTexts = newTexts || rows[i].text != rows_[i].text;
  }
  if (newTexts) NewTexts();
  if (changed.size() > kRowsChangedOneByOne) {
    ChangeAll([&] {
      for (const int i : changed) rows_[static_cast<std::size_t>(i)] = std::move(rows[static_cast<std::size_t>(i)]);
    });
    return false;
  }
  for (const int i : changed) {
    ListRow& row = rows_[static_cast<std::size_t>(i)];
    ListRow& next = rows[static_cast<std::size_t>(i)];
    // The level is held back and left to ChangeLevel, which must see the old one to know whether
    // the branch opens or closes. Moved in with the rest of the row, it would look unchanged there
    // and the shown list would not follow.
    const std::int32_t level = next.level;
    next.level = row.level;
    if (!(next == row)) {
      row = std::move(next);
      const QModelIndex at = IndexOfFlat(i);
      if (at.isValid()) emit dataChanged(at, at);
    }
    // Going upwards in flat order, a branch that opens may list rows by the old state of a branch
    // inside it; that inner branch's own turn then corrects them.
    ChangeLevel(i, level);
  }
  return false;
}

// A list of the wrong length changes nothing and also returns false, so false means only that
// there was no reset.
bool TreeRowsModel::SetLevels(const std::vector<std::int32_t>& levels) {
  if (levels.size() != rows_.size()) return false;
  bool sameShape = true;
  std::vector<int> changed;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i] == rows_[i].level) continue;
    changed.push_back(static_cast<int>(i));
    sameShape = sameShape && qMax(1, std::abs(levels[i])) == Depth(rows_[i]);
  }
  if (!sameShape) {
    beginResetModel();
    for (const int i : changed) rows_[static_cast<std::size_t>(i)].level = levels[static_cast<std::size_t>(i)];
    Rebuild();
    NewTexts();
    endResetModel();
    return true;
  }
  if (changed.size() > kRowsChangedOneByOne) {
    ChangeAll([&] {
      for (const int i : changed) rows_[static_cast<std::size_t>(i)].level = levels[static_cast<std::size_t>(i)];
    });
    return false;
  }
  for (const int i : changed) ChangeLevel(i, levels[static_cast<std::size_t>(i)]);
  return false;
}

void TreeRowsModel::SetLevel(int flat, int level) {
  if (flat < 0 || flat >= static_cast<int>(rows_.size())) return;
  const auto& row = rows_[static_cast<std::size_t>(flat)];
  // Only the sign may change here. Another depth would leave the parents and subtree ends wrong,
  // so it is refused.
  if (std::abs(level) != std::abs(row.level) || level == row.level) return;
  ChangeLevel(flat, level);
}

void TreeRowsModel::ChangeLevel(int flat, std::int32_t level) {
  auto& row = rows_[static_cast<std::size_t>(flat)];
  if (row.level == level) return;
  const bool wasOpen = IsOpen(flat);
  row.level = level;
  const int at = ShownAt(flat);
  // A row hidden under a closed branch only records its level; the shown list takes it into
  // account when the branch above opens.
  if (at < 0) return;
  if (IsOpen(flat) != wasOpen) {
    const auto first = static_cast<std::size_t>(at) + 1;
    if (!wasOpen) {
      const std::vector<int> under = ShownUnder(flat);
      if (!under.empty()) {
        // A branch at shown row 2 with two rows to show under it inserts rows 3 to 4. A row with
        // nothing under it must not get here, as the range would end before it starts.
        beginInsertRows({}, at + 1, at + static_cast<int>(under.size()));
        shown_.insert(shown_.begin() + static_cast<std::ptrdiff_t>(first), under.begin(), under.end());
        PlaceFrom(first);
        endInsertRows();
      }
    } else {
      const int end = end_[static_cast<std::size_t>(flat)];
      // Shown rows are in ascending flat order, so the branch's rows are one unbroken run. With
      // shown_ holding 0, 1, 2, 4, 7 and flat row 1 ending at 7, first is 2 and last is 4, and
      // shown rows 2 to 3 go.
      std::size_t last = first;  // one past the last row shown under the branch
      while (last < shown_.size() && shown_[last] < end) ++last;
      if (last > first) {
        // Announced while shown_ is still whole: TreeList::rowsAboutToBeRemoved looks up the
        // branch and the current row through it.
        beginRemoveRows({}, at + 1, static_cast<int>(last) - 1);
        // Done before the erase, which loses the flat numbers of the rows that leave.
        for (std::size_t k = first; k < last; ++k) shownAt_[static_cast<std::size_t>(shown_[k])] = -1;
        shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(first),
                     shown_.begin() + static_cast<std::ptrdiff_t>(last));
        PlaceFrom(first);
        endRemoveRows();
      }
    }
  }
  // The branch itself has not moved, since only rows below it came or went. The signal has its
  // mark redrawn even when no row did.
  const QModelIndex shown = IndexOfFlat(flat);
  emit dataChanged(shown, shown, {LevelRole});
}

// Depths 1, 2, 3, 2, 1 give parents -1, 0, 1, 0, -1 and ends 4, 3, 3, 4, 5. A row's end is the
// first later row no deeper than itself, or the row count when there is none.
void TreeRowsModel::Rebuild() {
  const std::size_t n = rows_.size();
  parent_.assign(n, -1);
  end_.assign(n, static_cast<int>(n));
  std::vector<int> open;  // the chain of rows above, one per depth
  for (std::size_t i = 0; i < n; ++i) {
    const int depth = Depth(rows_[i]);
    // Rows as deep or deeper cannot be above this one, so their subtrees end here; what is left on
    // the stack has strictly rising depths.
    while (!open.empty() && Depth(rows_[static_cast<std::size_t>(open.back())]) >= depth) {
      end_[static_cast<std::size_t>(open.back())] = static_cast<int>(i);
      open.pop_back();
    }
    parent_[i] = open.empty() ? -1 : open.back();
    open.push_back(static_cast<int>(i));
  }
  ComputeShown();
}

// Levels 1, -2, 3, 2 show flat rows 0, 1 and 3, and shownAt_ becomes 0, 1, -1, 2. It relies on
// end_ to jump, so the shape must be current.
void TreeRowsModel::ComputeShown() {
  const int n = static_cast<int>(rows_.size());
  shown_.clear();
  shownAt_.assign(rows_.size(), -1);
  for (int i = 0; i < n;) {
    shownAt_[static_cast<std::size_t>(i)] = static_cast<int>(shown_.size());
    shown_.push_back(i);
    // A closed branch's rows are passed over whole.
    i = HasChildren(i) && !IsOpen(i) ? end_[static_cast<std::size_t>(i)] : i + 1;
  }
}

// Rows before `first` kept their places, so only the tail is numbered again.
void TreeRowsModel::PlaceFrom(std::size_t first) {
  for (std::size_t k = first; k < shown_.size(); ++k)
    shownAt_[static_cast<std::size_t>(shown_[k])] = static_cast<int>(k);
}

// Walks as ComputeShown does but starts below `flat`, so the branch's own state does not matter
// and closed branches inside it stay closed.
std::vector<int> TreeRowsModel::ShownUnder(int flat) const {
  std::vector<int> under;
  for (int i = flat + 1; i < end_[static_cast<std::size_t>(flat)];) {
    under.push_back(i);
    i = HasChildren(i) && !IsOpen(i) ? end_[static_cast<std::size_t>(i)] : i + 1;
  }
  return under;
}

QModelIndex TreeRowsModel::IndexOfFlat(int flat) const {
  const int at = ShownAt(flat);
  if (at < 0) return {};
  // The row is the place on screen, the internal id the flat number.
  return createIndex(at, 0, static_cast<quintptr>(flat));
}

int TreeRowsModel::ShownAt(int flat) const {
  if (flat < 0 || flat >= static_cast<int>(rows_.size())) return -1;
  return shownAt_[static_cast<std::size_t>(flat)];
}

int TreeRowsModel::FlatOf(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return -1;
  return static_cast<int>(index.internalId());
}

int TreeRowsModel::ParentOf(int flat) const {
  if (flat < 0 || flat >= static_cast<int>(rows_.size())) return -1;
  return parent_[static_cast<std::size_t>(flat)];
}

bool TreeRowsModel::HasChildren(int flat) const {
  // A negative number stands for the invisible root.
  if (flat < 0) return !rows_.empty();
  if (flat >= static_cast<int>(rows_.size())) return false;
  return end_[static_cast<std::size_t>(flat)] > flat + 1;
}

int TreeRowsModel::DepthOf(int flat) const {
  if (flat < 0 || flat >= static_cast<int>(rows_.size())) return 0;
  return Depth(rows_[static_cast<std::size_t>(flat)]);
}

int TreeRowsModel::EndOf(int flat) const {
  if (flat < 0 || flat >= static_cast<int>(rows_.size())) return flat + 1;
  return end_[static_cast<std::size_t>(flat)];
}

bool TreeRowsModel::HasNextSibling(int flat) const {
  if (flat < 0 || flat >= static_cast<int>(rows_.size())) return false;
  // The row after the subtree is a sibling only if it hangs from the same parent. In depths 1, 2,
  // 3, 2, 1, row 1 ends at row 3 and both have parent 0; row 2 also ends there, but its parent is
  // 1.
  const int next = end_[static_cast<std::size_t>(flat)];
  return next < static_cast<int>(rows_.size()) &&
         parent_[static_cast<std::size_t>(next)] == parent_[static_cast<std::size_t>(flat)];
}

QModelIndex TreeRowsModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || column != 0 || row < 0 || row >= static_cast<int>(shown_.size())) return {};
  return createIndex(row, 0, static_cast<quintptr>(shown_[static_cast<std::size_t>(row)]));
}

QModelIndex TreeRowsModel::parent(const QModelIndex&) const { return {}; }

int TreeRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int TreeRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

// Branches deny having children, since the view sees their rows as neighbours in one list.
bool TreeRowsModel::hasChildren(const QModelIndex& parent) const { return !parent.isValid() && !shown_.empty(); }

QVariant TreeRowsModel::data(const QModelIndex& index, int role) const {
  if (index.column() != 0) return {};
  return RowData(FlatOf(index), role);
}

// Takes a flat number, so it can answer for hidden rows too. A colour the row does not name comes
// back as an empty variant, which leaves the view's own in place.
QVariant TreeRowsModel::RowData(int flat, int role) const {
  if (flat < 0 || flat >= static_cast<int>(rows_.size())) return {};
  const ListRow& row = rows_[static_cast<std::size_t>(flat)];
  switch (role) {
    case Qt::DisplayRole:
      return FromLatin1(row.text);
    case Qt::AccessibleDescriptionRole:
      // What a screen reader adds to the row's text; open or closed it says itself.
      return QStringLiteral("nivel %1").arg(Depth(row));
    case Qt::ToolTipRole:
      return tip_.isEmpty() ? QVariant() : QVariant(tip_);
    case Qt::ForegroundRole: {
      const QColor c = ColourOf(row.normalFg);
      return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    case Qt::BackgroundRole: {
      const QColor c = ColourOf(row.normalBg);
      return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    case SelectedForegroundRole: {
      const QColor c = ColourOf(row.selectedFg);
      return c.isValid() ? QVariant(c) : QVariant();
    }
    case SelectedBackgroundRole: {
      const QColor c = ColourOf(row.selectedBg);
      return c.isValid() ? QVariant(c) : QVariant();
    }
    case LevelRole:
      return row.level;
    default:
      return {};
  }
}

// Hidden rows are included, each with its signed level.
QVariantList TreeRowsModel::AllRows() const {
  QVariantList all;
  all.reserve(static_cast<qsizetype>(rows_.size()));
  for (const auto& row : rows_) all.push_back(QVariantList{FromLatin1(row.text), row.level});
  return all;
}

QVariant TreeRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section != 0 || tip_.isEmpty()) return {};
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  return tip_;
}

Qt::ItemFlags TreeRowsModel::flags(const QModelIndex& index) const {
  if (FlatOf(index) < 0) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace kw::qtview
