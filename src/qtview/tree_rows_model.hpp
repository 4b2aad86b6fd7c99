// A Qt item model over the flat rows of a tree list: each row's depth is the absolute
// value of its level and its parent is the nearest row above it that lies less deep.
// A negative level means the branch is closed. The model shows the view the rows that
// are on screen, those whose branches above are all open, as one flat list, so that a
// whole tree opened or closed is one change of that list; the view draws the depths
// and branches from the model (TreeRowDelegate). Rows are numbered from 0 here (a row
// of the window's list is a "flat" row, a row of the Qt model a "shown" one); the window
// numbers them from 1.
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

  // Shows `rows`. When only their texts, colours or levels' signs changed, the rows stay
  // and the view is told of each changed one (of the whole list at once, layoutChanged,
  // when more than kRowsChangedOneByOne changed); otherwise the model resets. Returns
  // whether it reset.
  bool SetRows(std::vector<ListRow> rows);
  // The rows as they are, each with the level in `levels`, told as SetRows tells it;
  // `levels` holds one level per row (anything else leaves the rows as they are).
  // Returns whether the model reset.
  bool SetLevels(const std::vector<std::int32_t>& levels);
  const std::vector<ListRow>& Rows() const { return rows_; }
  // Opens (a positive level) or closes (a negative one) the branch at `flat`; any other
  // change of its level is ignored. The rows under it show or hide as one insertion or
  // removal.
  void SetLevel(int flat, int level);
  // Moves on whenever a row's text or depth changes (its branch opened or closed leaves
  // it), never coming back to an earlier value in this process, whichever model holds it:
  // whoever reads the texts again only when they changed keeps the value last read.
  std::uint64_t TextGeneration() const { return textGeneration_; }
  void SetTip(QString tip) { tip_ = std::move(tip); }

  // The index of flat row `flat`; invalid while it is hidden under a closed branch.
  QModelIndex IndexOfFlat(int flat) const;
  int FlatOf(const QModelIndex& index) const;  // -1 for the root
  int ParentOf(int flat) const;                // -1 for a top row
  bool HasChildren(int flat) const;
  // A branch whose rows show.
  bool IsOpen(int flat) const { return HasChildren(flat) && rows_[static_cast<std::size_t>(flat)].level > 0; }
  int DepthOf(int flat) const;  // 1 at the top
  // One past the last row under `flat`.
  int EndOf(int flat) const;
  // Whether a row of the same parent follows `flat`'s rows.
  bool HasNextSibling(int flat) const;
  // The flat rows on screen, top to bottom, and the place of one among them (-1 if hidden).
  const std::vector<int>& Shown() const { return shown_; }
  int ShownAt(int flat) const;
  // What data() says of flat row `flat`, shown or not.
  QVariant RowData(int flat, int role) const;
  // Every row, hidden ones included, as {text, level} pairs: the whole tree for whoever
  // reads the list through Qt's meta-objects alone.
  Q_INVOKABLE QVariantList AllRows() const;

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
  // The tree's shape from the rows' depths, then the rows shown.
  void Rebuild();
  void ComputeShown();
  // shownAt_ again for the rows shown from place `first` on.
  void PlaceFrom(std::size_t first);
  // The rows under shown branch `flat` that its opening shows, in order.
  std::vector<int> ShownUnder(int flat) const;
  // Sets flat row `flat`'s level, its depth the same, showing or hiding the rows under
  // it one insertion or removal at a time.
  void ChangeLevel(int flat, std::int32_t level);
  // Many rows changed at once (`apply` changes them): one layout change of the whole list.
  template <class Apply>
  void ChangeAll(Apply apply);
  void NewTexts();

  std::vector<ListRow> rows_;
  std::vector<int> parent_;   // flat row of each row's parent, -1 at the top
  std::vector<int> end_;      // one past each row's last descendant
  std::vector<int> shown_;    // the flat rows shown
  std::vector<int> shownAt_;  // each flat row's place in shown_, -1 if hidden
  QString tip_;
  std::uint64_t textGeneration_ = 0;
};

}  // namespace kw::qtview
