// The quick search of one window's tree list: keeps the rows indexed while they stay the
// same, opens the panel over the tree (Ctrl+K) and says which row the user picked. A
// result picked with the mouse keeps the tree from taking the rest of a double-click as
// a click of its own. GUI thread.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qtview/withheld_offers.hpp"
#include "search/quick_search.hpp"

class QWidget;

namespace kw::qtview {

class QuickSearchPopup;
class TreeList;
class TreeRowsModel;

class QuickSearchController final : public QObject {
  Q_OBJECT

 public:
  using RecentList = std::function<std::vector<std::string>()>;
  // The panel is made in `window`; `recent` gives the recent nodes' paths when asked.
  QuickSearchController(QWidget* window, RecentList recent);
  ~QuickSearchController() override;

  // Opens the panel over `tree`, whose rows `model` holds.
  void Open(TreeList* tree, const TreeRowsModel& model);
  void Close();
  // The entries the menu does not show that the panel may name, after the tree's rows;
  // an empty list names none. Replaces the list given before.
  void SetWithheld(WithheldOffers offers);
  QuickSearchPopup* Popup() const { return popup_; }
  const search::QuickSearch& Search() const { return search_; }

  // The texts from the top row down to `flat`, joined by "\x1F": a node's name in the
  // recent list.
  static std::string PathOf(const TreeRowsModel& model, int flat);

 signals:
  // The flat row (from 0) the user picked.
  void Picked(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  search::QuickSearch search_;
  // The rows indexed last, by their model's text generation: rows whose texts did not
  // change are not compared again.
  std::uint64_t indexed_ = 0;
  WithheldOffers withheld_;
  QuickSearchPopup* popup_ = nullptr;
  QPointer<QWidget> tree_;      // the tree the panel opened over last
  QPointer<QObject> viewport_;  // its viewport, watched for the rest of a double-click
  QElapsedTimer sincePick_;     // since a result was clicked; invalid otherwise
};

}  // namespace kw::qtview
