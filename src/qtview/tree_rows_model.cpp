#include "qtview/tree_rows_model.hpp"

#include <QBrush>
#include <cstdlib>

#include "qtview/fonts.hpp"
#include "qtview/qstring_latin1.hpp"

namespace kw::qtview {

TreeRowsModel::TreeRowsModel(QObject* parent) : QAbstractItemModel(parent) {}

int TreeRowsModel::Depth(const ListRow& row) { return qMax(1, std::abs(row.level)); }

bool TreeRowsModel::SetRows(std::vector<ListRow> rows) {
  bool sameShape = rows.size() == rows_.size();
  for (std::size_t i = 0; sameShape && i < rows.size(); ++i) {
    sameShape = Depth(rows[i]) == Depth(rows_[i]);
  }
  if (!sameShape) {
    beginResetModel();
    rows_ = std::move(rows);
    Rebuild();
    endResetModel();
    return true;
  }
  std::vector<int> changed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] != rows_[i]) changed.push_back(static_cast<int>(i));
  }
  if (changed.size() > kRowsChangedOneByOne) {
    // Many rows at once (a whole tree opened or closed): the view lays its rows out once,
    // after the branches are set, rather than once per branch. The items stay.
    emit layoutAboutToBeChanged();
    for (const int i : changed) rows_[static_cast<std::size_t>(i)] = std::move(rows[static_cast<std::size_t>(i)]);
    emit layoutChanged();
    return false;
  }
  for (const int i : changed) {
    rows_[static_cast<std::size_t>(i)] = std::move(rows[static_cast<std::size_t>(i)]);
    const QModelIndex at = IndexOfFlat(i);
    emit dataChanged(at, at);
  }
  return false;
}

void TreeRowsModel::SetLevel(int flat, int level) {
  if (flat < 0 || flat >= static_cast<int>(rows_.size())) return;
  auto& row = rows_[static_cast<std::size_t>(flat)];
  if (std::abs(level) != std::abs(row.level) || level == row.level) return;
  row.level = level;
  const QModelIndex at = IndexOfFlat(flat);
  emit dataChanged(at, at, {LevelRole});
}

void TreeRowsModel::Rebuild() {
  const std::size_t n = rows_.size();
  parent_.assign(n, -1);
  place_.assign(n, 0);
  children_.assign(n, {});
  top_.clear();
  std::vector<int> open;  // the chain of rows above, one per depth
  for (std::size_t i = 0; i < n; ++i) {
    const int depth = Depth(rows_[i]);
    while (!open.empty() && Depth(rows_[static_cast<std::size_t>(open.back())]) >= depth) open.pop_back();
    const int p = open.empty() ? -1 : open.back();
    parent_[i] = p;
    auto& siblings = p < 0 ? top_ : children_[static_cast<std::size_t>(p)];
    place_[i] = static_cast<int>(siblings.size());
    siblings.push_back(static_cast<int>(i));
    open.push_back(static_cast<int>(i));
  }
}

QModelIndex TreeRowsModel::IndexOfFlat(int flat) const {
  if (flat < 0 || flat >= static_cast<int>(rows_.size())) return {};
  return createIndex(place_[static_cast<std::size_t>(flat)], 0, static_cast<quintptr>(flat));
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
  if (flat < 0) return !top_.empty();
  if (flat >= static_cast<int>(rows_.size())) return false;
  return !children_[static_cast<std::size_t>(flat)].empty();
}

QModelIndex TreeRowsModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const int p = FlatOf(parent);
  if (parent.isValid() && p < 0) return {};
  const auto& siblings = p < 0 ? top_ : children_[static_cast<std::size_t>(p)];
  if (row >= static_cast<int>(siblings.size())) return {};
  return createIndex(row, 0, static_cast<quintptr>(siblings[static_cast<std::size_t>(row)]));
}

QModelIndex TreeRowsModel::parent(const QModelIndex& child) const {
  const int flat = FlatOf(child);
  if (flat < 0) return {};
  return IndexOfFlat(parent_[static_cast<std::size_t>(flat)]);
}

int TreeRowsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  const int p = FlatOf(parent);
  if (parent.isValid() && p < 0) return 0;
  return static_cast<int>((p < 0 ? top_ : children_[static_cast<std::size_t>(p)]).size());
}

int TreeRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() && parent.column() != 0 ? 0 : 1;
}

bool TreeRowsModel::hasChildren(const QModelIndex& parent) const {
  return rowCount(parent) > 0;
}

QVariant TreeRowsModel::data(const QModelIndex& index, int role) const {
  const int flat = FlatOf(index);
  if (flat < 0 || index.column() != 0) return {};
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

QVariant TreeRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section != 0 || tip_.isEmpty()) return {};
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  return tip_;
}

Qt::ItemFlags TreeRowsModel::flags(const QModelIndex& index) const {
  if (FlatOf(index) < 0) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace kw::qtview
