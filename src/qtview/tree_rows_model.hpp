// A Qt item model over the flat rows of a tree list: each row's depth is the absolute
// value of its level and its parent is the nearest row above it that lies less deep.
// A negative level means the branch is closed; the view opens and closes branches from
// it. Rows are numbered from 0 here; the window numbers them from 1.
// GUI thread.
#pragma once

#include <QAbstractItemModel>
#include <vector>

#include "runtime/bindings.hpp"

namespace kw::qtview {

class TreeRowsModel final : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Role {
    SelectedForegroundRole = Qt::UserRole + 1,
    SelectedBackgroundRole,
    LevelRole,
  };

  static constexpr std::size_t kRowsChangedOneByOne = 32;

  explicit TreeRowsModel(QObject* parent = nullptr);

  // Shows `rows`. When only their texts, colours or levels' signs changed, the items
  // stay and report dataChanged (layoutChanged when more than kRowsChangedOneByOne
  // changed); otherwise the model resets. Returns whether it reset.
  bool SetRows(std::vector<ListRow> rows);
  const std::vector<ListRow>& Rows() const { return rows_; }
  void SetLevel(int flat, int level);
  void SetTip(QString tip) { tip_ = std::move(tip); }

  QModelIndex IndexOfFlat(int flat) const;
  int FlatOf(const QModelIndex& index) const;  // -1 for the root
  int ParentOf(int flat) const;                // -1 for a top row
  bool HasChildren(int flat) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // The one column is headed by the list's tip (the header is not drawn; a screen reader
  // says it).
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;

 private:
  static int Depth(const ListRow& row);
  void Rebuild();

  std::vector<ListRow> rows_;
  std::vector<int> parent_;                  // flat row of each row's parent, -1 at the top
  std::vector<int> place_;                   // each row's place among its siblings
  std::vector<std::vector<int>> children_;   // children of each row
  std::vector<int> top_;                     // top rows
  QString tip_;
};

}  // namespace kw::qtview
