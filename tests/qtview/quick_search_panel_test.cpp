// The quick-search panel over a tree list of the real catalogue, offscreen: what Enter, a
// click, the arrows and Escape do, what the panel says, and that a closed panel keeps
// nothing. With KWOMD_QUICK_SEARCH_SCREENSHOT naming a file, a picture of the panel over
// the tree for the docs.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "qtview/qstring_latin1.hpp"
#include "qtview/quick_search_controller.hpp"
#include "qtview/quick_search_popup.hpp"
#include "qtview/tree_list.hpp"
#include "qtview/tree_rows_model.hpp"
#include "tree/catalogue.hpp"

namespace kw::qtview {

class QuickSearchPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    window_ = std::make_unique<QWidget>();
    window_->resize(330, 560);
    auto* layout = new QVBoxLayout(window_.get());
    button_ = new QPushButton(QStringLiteral("Definidos por Usuario"), window_.get());
    tree_ = new TreeList(window_.get());
    model_ = new TreeRowsModel(tree_);
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    layout->addWidget(button_);
    layout->addWidget(tree_, 1);
    std::vector<ListRow> rows;
    for (const auto& e : tree::InventoryCatalogue()) {
      rows.push_back(ListRow{.text = std::string(e.text.Clipped()), .level = e.level});
    }
    model_->SetRows(std::move(rows));
    // The catalogue's levels are positive: every branch is shown open.
    controller_ = new QuickSearchController(window_.get(), [this] { return recent_; });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    window_->activateWindow();
    tree_->setFocus();
    QTRY_VERIFY(tree_->hasFocus());
  }
  void cleanup() {
    window_.reset();
    recent_.clear();
  }

  // The count above the list, Enter on the selection, the arrows stopping at the ends.
  void typingCountsAndTheArrowsStopAtTheEnds() {
    QSignalSpy picked(controller_, &QuickSearchController::Picked);
    auto* popup = Open();
    QCOMPARE(popup->Count()->text(), QStringLiteral("Sin resultados"));
    QCOMPARE(popup->Entry()->accessibleDescription(), QStringLiteral("Sin resultados"));
    QTest::keyClicks(popup->Entry(), QStringLiteral("cotizaciones"));
    QCOMPARE(popup->Count()->text(), QStringLiteral("2 resultados"));
    QCOMPARE(Selected(popup), 0);
    QVERIFY(popup->Entry()->accessibleDescription().startsWith(QStringLiteral("1 de 2: ")));
    for (int i = 0; i < 3; ++i) QTest::keyClick(popup->Entry(), Qt::Key_Down);
    QCOMPARE(Selected(popup), 1);
    QVERIFY(popup->Entry()->hasFocus());
    for (int i = 0; i < 3; ++i) QTest::keyClick(popup->Entry(), Qt::Key_Up);
    QCOMPARE(Selected(popup), 0);
    QTest::keyClick(popup->Entry(), Qt::Key_Down);
    const int second = popup->Results()->model()->index(1, 0).data(Qt::UserRole + 1).toInt();
    QTest::keyClick(popup->Entry(), Qt::Key_Return);
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.front().front().toInt(), second);
    QCOMPARE(Path(second), std::string("Sistema de Inventarios\x1F") + "Informes\x1F" + "Cotizaciones");
    // Closed, the panel keeps no result for a screen reader to find.
    QVERIFY(!popup->isVisible());
    QCOMPARE(popup->Results()->model()->rowCount(), 0);
    QVERIFY(tree_->hasFocus());
  }

  // A click picks the result clicked, as Enter picks the selected one; the rest of a
  // double-click does not reach the tree under the closed panel.
  void aClickPicksTheResultClicked() {
    QSignalSpy picked(controller_, &QuickSearchController::Picked);
    QSignalSpy treeClicked(tree_, &QAbstractItemView::doubleClicked);
    auto* popup = Open();
    QTest::keyClicks(popup->Entry(), QStringLiteral("cotizaciones"));
    auto* list = popup->Results();
    const QModelIndex second = list->model()->index(1, 0);
    const int secondRow = second.data(Qt::UserRole + 1).toInt();
    const QPoint at = list->visualRect(second).center();
    const QPoint onWindow = list->viewport()->mapTo(window_.get(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.front().front().toInt(), secondRow);
    QVERIFY(!popup->isVisible());
    // The second click of the double-click lands on the tree.
    QWidget* under = window_->childAt(onWindow);
    QVERIFY(under == tree_->viewport());
    const QPoint onTree = tree_->viewport()->mapFrom(window_.get(), onWindow);
    QTest::mousePress(tree_->viewport(), Qt::LeftButton, {}, onTree);
    QTest::mouseDClick(tree_->viewport(), Qt::LeftButton, {}, onTree);
    QTest::mouseRelease(tree_->viewport(), Qt::LeftButton, {}, onTree);
    QCOMPARE(treeClicked.count(), 0);
    QCOMPARE(picked.count(), 1);
  }

  // The rows are indexed again when their texts changed, whichever way they changed, and
  // a panel opened over another tree searches that tree's rows.
  void changedTextsAreFoundAtTheNextOpening() {
    const auto found = [this](TreeList* tree, const TreeRowsModel& model, const char* typed) {
      controller_->Open(tree, model);
      auto* popup = controller_->Popup();
      popup->Entry()->clear();
      QTest::keyClicks(popup->Entry(), QString::fromLatin1(typed));
      const QString count = popup->Count()->text();
      QTest::keyClick(popup->Entry(), Qt::Key_Escape);
      return count;
    };
    QCOMPARE(found(tree_, *model_, "cotizaciones"), QStringLiteral("2 resultados"));
    // Closing every branch changes no text: the results stay.
    std::vector<std::int32_t> closed;
    for (const auto& r : model_->Rows()) closed.push_back(-std::abs(r.level));
    model_->SetLevels(closed);
    QCOMPARE(found(tree_, *model_, "cotizaciones"), QStringLiteral("2 resultados"));
    // One text changed, the tree's shape kept.
    auto rows = model_->Rows();
    rows[static_cast<std::size_t>(Row("Cotizaciones"))].text = "Presupuestos";
    QVERIFY(!model_->SetRows(rows));
    QCOMPARE(found(tree_, *model_, "presupuestos"), QStringLiteral("1 resultado"));
    QCOMPARE(found(tree_, *model_, "cotizaciones"), QStringLiteral("1 resultado"));
    // Another tree whose model went through the same changes to other texts.
    auto* other = new TreeList(window_.get());
    auto* otherModel = new TreeRowsModel(other);
    other->setModel(otherModel);
    auto otherRows = rows;
    otherModel->SetRows(otherRows);
    otherRows[static_cast<std::size_t>(Row("Presupuestos"))].text = "Zeta";
    QVERIFY(!otherModel->SetRows(otherRows));
    QCOMPARE(found(other, *otherModel, "zeta"), QStringLiteral("1 resultado"));
    QCOMPARE(found(other, *otherModel, "presupuestos"), QStringLiteral("Sin resultados"));
  }

  // Escape gives the focus back to the control that had it.
  void escapeGivesTheFocusBack() {
    button_->setFocus();
    QTRY_VERIFY(button_->hasFocus());
    auto* popup = Open();
    QTest::keyClick(popup->Entry(), Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    QVERIFY(button_->hasFocus());
    tree_->setFocus();
    popup = Open();
    QTest::keyClicks(popup->Entry(), QStringLiteral("inv"));
    QTest::keyClick(popup->Entry(), Qt::Key_Escape);
    QVERIFY(tree_->hasFocus());
  }

  // Empty, the panel lists the recent nodes, newest first, and says so.
  void emptyItListsTheRecentNodes() {
    recent_ = {std::string("Sistema de Inventarios\x1F") + "Informes\x1F" + "Cotizaciones",
               Path(Row("Consumos de Artículos"))};
    auto* popup = Open();
    QCOMPARE(popup->Count()->text(), QStringLiteral("2 recientes"));
    QCOMPARE(popup->Results()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Informes › Cotizaciones"));
    if (const char* path = std::getenv("KWOMD_QUICK_SEARCH_SCREENSHOT")) {
      QTest::keyClicks(popup->Entry(), QStringLiteral("cat bod"));
      QApplication::processEvents();
      QVERIFY(window_->grab().save(QString::fromLocal8Bit(path)));
    }
  }

 private:
  QuickSearchPopup* Open() {
    controller_->Open(tree_, *model_);
    auto* popup = controller_->Popup();
    [&] { QTRY_VERIFY(popup->Entry()->hasFocus()); }();
    return popup;
  }
  static int Selected(QuickSearchPopup* popup) {
    const auto rows = popup->Results()->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.front().row() : -1;
  }
  std::string Path(int flat) const { return QuickSearchController::PathOf(*model_, flat); }
  int Row(const char* utf8) const {
    const auto& rows = model_->Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].text == ToLatin1(QString::fromUtf8(utf8))) return static_cast<int>(i);
    }
    return -1;
  }

  std::unique_ptr<QWidget> window_;
  QPushButton* button_ = nullptr;
  TreeList* tree_ = nullptr;
  TreeRowsModel* model_ = nullptr;
  QuickSearchController* controller_ = nullptr;
  std::vector<std::string> recent_;
};

}  // namespace kw::qtview

QTEST_MAIN(kw::qtview::QuickSearchPanelTest)
#include "quick_search_panel_test.moc"
