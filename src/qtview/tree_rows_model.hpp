// A Qt item model over the flat rows of a tree list: each row's depth is the absolute
// value of its level and its parent is the nearest row above it that lies less deep.
// A negative level means the branch is closed; the view opens and closes branches from
// it. Rows are numbered from 0 here; the window numbers them from 1.
// GUI thread.
#pragma once

#include <QAbstractItemModel>
#include <cstdint>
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
  // The rows as they are, each with the level in `levels`, told as SetRows tells it;
  // `levels` holds one level per row (anything else leaves the rows as they are).
  // Returns whether the model reset.
  bool SetLevels(const std::vector<std::int32_t>& levels);
  const std::vector<ListRow>& Rows() const { return rows_; }
  void SetLevel(int flat, int level);
  // Moves on whenever a row's text or depth changes (its branch opened or closed leaves
  // it), never coming back to an earlier value in this process, whichever model holds it:
  // whoever reads the texts again only when they changed keeps the value last read.
  std::uint64_t TextGeneration() const { return textGeneration_; }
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
  // Tells the view of the rows in `changed`, one by one or all at once; `apply` changes them.
  template <class Apply>
  void ChangeRows(const std::vector<int>& changed, Apply apply);
  void NewTexts();

  std::vector<ListRow> rows_;
  std::vector<int> parent_;                  // flat row of each row's parent, -1 at the top
  std::vector<int> place_;                   // each row's place among its siblings
  std::vector<std::vector<int>> children_;   // children of each row
  std::vector<int> top_;                     // top rows
  QString tip_;
  std::uint64_t textGeneration_ = 0;
};

}  // namespace kw::qtview
