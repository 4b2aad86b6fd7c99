// The quick-search panel of a window with a tree list, shown over the list: a text entry
// ("Búsqueda rápida"), the number of results ("3 resultados", "Sin resultados") and the
// list of results ("Resultados"), each with its text, its matched letters in bold and
// its path below. Typing ranks the tree's rows anew; the keyboard stays in the entry, and
// the result Enter would start is the list's selection (Up and Down move it, stopping at
// the first and the last). Enter or a click on a result picks it; Escape closes the panel
// and gives the focus back to where it was. The panel only says what was picked: the
// window's view then does what a user would do by hand.
// Entries the menu does not show may be listed too (SetWithheld), after the tree's
// results, greyed, each with why; the count then says how many are available and how
// many not ("2 disponibles, 1 no disponible"). Picking one opens nothing: the panel stays
// and tells, below the list ("Motivo"), why it is not available, in detail and with the
// procedure to ask the administrator for. GUI thread.
#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "qtview/withheld_offers.hpp"
#include "search/quick_search.hpp"

class QLabel;
class QLineEdit;
class QListView;

namespace kw::qtview {

class QuickResultsModel;

class QuickSearchPopup final : public QFrame {
  Q_OBJECT

 public:
  // `recent` gives the paths of the nodes started last, newest first, when asked.
  QuickSearchPopup(const search::QuickSearch& search, std::function<std::vector<std::string>()> recent,
                   QWidget* parent);

  // Shows the panel over `over` (a widget of the same window), empty: the recent nodes
  // are listed. The focus goes to the entry and comes back on Escape.
  void Open(QWidget* over);
  // Closes the panel; with `giveBack`, the widget that had the focus before takes it again.
  void Close(bool giveBack);
  QLineEdit* Entry() const { return entry_; }
  QListView* Results() const { return results_; }
  QLabel* Count() const { return count_; }
  QLabel* Reason() const { return reason_; }
  // The withheld entries to list after the tree's results (nullptr: none); the caller
  // keeps them while the panel may read them.
  void SetWithheld(const WithheldOffers* offers);
  // The result Enter would start (from 0), -1 when there is none.
  int Current() const { return current_; }

 signals:
  // The flat row (from 0) of the result picked; `byMouse` when it was clicked.
  void Picked(int row, bool byMouse);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Refill();
  void Choose(int result);
  void Pick(bool byMouse);
  void Tell(const QString& said);

  const search::QuickSearch& search_;
  std::function<std::vector<std::string>()> recent_;
  QLineEdit* entry_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* reason_ = nullptr;  // why the withheld entry picked is not available
  const WithheldOffers* withheld_ = nullptr;
  QListView* results_ = nullptr;
  QuickResultsModel* model_ = nullptr;
  int current_ = -1;
  QPointer<QWidget> before_;  // had the focus when the panel opened
};

}  // namespace kw::qtview
