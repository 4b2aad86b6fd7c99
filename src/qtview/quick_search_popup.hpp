// The quick-search panel of a window with a tree list, shown over the list: a text entry ("Búsqueda rápida")
// over a list of results ("Resultados"), each with its text, its path and the matched
// letters in bold. Typing ranks the tree's rows anew; Enter or a click on a result picks
// it, Escape closes. The popup only says what was picked: the window's view then does
// what a user would do by hand. GUI thread.
#pragma once

#include <QFrame>
#include <functional>
#include <string>
#include <vector>

#include "qtview/quick_search.hpp"

class QLineEdit;
class QListWidget;

namespace kw::qtview {

class QuickSearchPopup final : public QFrame {
  Q_OBJECT

 public:
  // `recent` gives the paths of the nodes started last, newest first, when asked.
  QuickSearchPopup(const QuickSearch& search, std::function<std::vector<std::string>()> recent,
                   QWidget* parent);

  // Shows the panel over `over` (a widget of the same window), empty: the recent nodes
  // are listed.
  void Open(QWidget* over);
  QLineEdit* Entry() const { return entry_; }
  QListWidget* Results() const { return results_; }

 signals:
  // The flat row (from 0) of the result picked.
  void Picked(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refill();
  void Pick();

  const QuickSearch& search_;
  std::function<std::vector<std::string>()> recent_;
  QLineEdit* entry_ = nullptr;
  QListWidget* results_ = nullptr;
};

}  // namespace kw::qtview
