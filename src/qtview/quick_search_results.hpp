// The quick search's results as a list model, and the delegate that paints each: the
// node's text with its matched letters in bold, its path below in small grey italics.
// After the tree's results come the withheld entries that matched, if any, greyed, each
// with why the menu does not show it below.
// The model is refilled with one removal and one insertion per keystroke; the delegate
// lays nothing out beyond the rows on screen. GUI thread.
#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <vector>

#include "qtview/withheld_offers.hpp"
#include "search/quick_search.hpp"

namespace kw::qtview {

class QuickResultsModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { RowRole = Qt::UserRole + 1, PathRole };

  QuickResultsModel(const search::QuickSearch& search, QObject* parent);

  // `withheld` holds indexes into `offers`, listed after `results`.
  void SetResults(std::vector<search::QuickResult> results, const WithheldOffers* offers = nullptr,
                  std::vector<int> withheld = {});
  const search::QuickResult& Result(int i) const { return results_[static_cast<std::size_t>(i)]; }
  int Found() const { return static_cast<int>(results_.size()); }
  // The withheld entry listed at `i`, nullptr when `i` is one of the tree's results.
  const WithheldOffer* Withheld(int i) const;
  const search::QuickSearch& Search() const { return search_; }
  // The path above the result's node ("Informes › Catálogos"), the top row left out
  // (every node is under it).
  QString PathAbove(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  const search::QuickSearch& search_;
  std::vector<search::QuickResult> results_;
  const WithheldOffers* offers_ = nullptr;
  std::vector<int> withheld_;
};

class QuickResultDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace kw::qtview
