// The quick-search panel with entries the menu does not show, offscreen: they come after
// the tree's results, the count tells the two apart, and Enter or a click on one opens
// nothing and says why. With KWOMD_WITHHELD_SCREENSHOT naming a file, a picture of the
// panel after Enter on a withheld entry, for the docs.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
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
namespace {

std::string L1(const char* utf8) { return ToLatin1(QString::fromUtf8(utf8)); }

// A group refused one procedure, and an entry the switch leaves out (the tree lacks it).
WithheldOffers Offers() {
  return {
      {L1("Generar Ayuda sobre..."),
       {L1("Ayuda")},
       L1("Oculto: su grupo VEND no tiene permiso para este procedimiento; pídalo a su administrador"),
       L1("O_VERIFI para \"YOG:GENAYUDA\" respondió 0: denegado"),
       "YOG:GENAYUDA"},
      {L1("Existencias de Artículo por Lote"),
       {L1("Sistema de Inventarios"), L1("Consultas")},
       L1("Oculto: solo aparece con las opciones de la MUR habilitadas, que decide su administrador"),
       L1("HABILITAR es 0; esta entrada solo aparece con HABILITAR distinto de 0"),
       ""},
  };
}

}  // namespace

class WithheldPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    window_ = std::make_unique<QWidget>();
    window_->resize(330, 560);
    auto* layout = new QVBoxLayout(window_.get());
    tree_ = new TreeList(window_.get());
    model_ = new TreeRowsModel(tree_);
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    layout->addWidget(tree_, 1);
    std::vector<ListRow> rows;
    for (const auto& e : tree::InventoryCatalogue()) {
      if (std::string(e.text.Clipped()) == Offers()[1].text) continue;
      rows.push_back(ListRow{.text = std::string(e.text.Clipped()), .level = e.level});
    }
    model_->SetRows(std::move(rows));
    // The catalogue's levels are positive: every branch is shown open.
    controller_ = new QuickSearchController(window_.get(), [] { return std::vector<std::string>{}; });
    controller_->SetWithheld(Offers());
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    window_->activateWindow();
    tree_->setFocus();
    QTRY_VERIFY(tree_->hasFocus());
  }
  void cleanup() { window_.reset(); }

  // Which query lists which withheld entries, after every available result, and what the
  // count then says.
  void withheldComeAfterTheAvailableAndAreCounted_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("withheld");
    QTest::newRow("only withheld") << QStringLiteral("generar ayuda")
                                   << QStringList{QStringLiteral("Generar Ayuda sobre...")};
    QTest::newRow("both") << QStringLiteral("lote") << QStringList{QStringLiteral("Existencias de Artículo por Lote")};
    QTest::newRow("accents and case") << QStringLiteral("ARTICULO POR LOTE")
                                      << QStringList{QStringLiteral("Existencias de Artículo por Lote")};
    QTest::newRow("neither") << QStringLiteral("xqzw") << QStringList{};
  }
  void withheldComeAfterTheAvailableAndAreCounted() {
    QFETCH(QString, typed);
    QFETCH(QStringList, withheld);
    auto* popup = Open();
    QTest::keyClicks(popup->Entry(), typed);
    const QAbstractItemModel* results = popup->Results()->model();
    const int all = results->rowCount();
    const int available = all - static_cast<int>(withheld.size());
    QStringList listed;
    for (int i = 0; i < all; ++i) {
      const QModelIndex at = results->index(i, 0);
      const bool isWithheld = at.data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(", no disponible"));
      QCOMPARE(isWithheld, i >= available);
      if (isWithheld) {
        listed << at.data().toString();
        QVERIFY(at.data(Qt::AccessibleDescriptionRole).toString().startsWith(QStringLiteral("Oculto: ")));
      }
    }
    QCOMPARE(listed, withheld);
    QString count;
    if (withheld.isEmpty()) {
      count = all == 0 ? QStringLiteral("Sin resultados") : QStringLiteral("%1 resultados").arg(all);
    } else {
      count = available == 0   ? QStringLiteral("Ninguno disponible")
              : available == 1 ? QStringLiteral("1 disponible")
                               : QStringLiteral("%1 disponibles").arg(available);
      count += QStringLiteral(", 1 no disponible");
    }
    QCOMPARE(popup->Count()->text(), count);
  }

  // Enter and a click on a withheld entry open nothing: the panel stays, keeps the
  // keyboard, and tells why, in detail and with the procedure to ask for; the next key
  // takes that away. A list given anew replaces the old one.
  void pickingAWithheldEntryOpensNothingAndTellsWhy() {
    QSignalSpy picked(controller_, &QuickSearchController::Picked);
    auto* popup = Open();
    QTest::keyClicks(popup->Entry(), QStringLiteral("generar ayuda"));
    QCOMPARE(popup->Results()->model()->rowCount(), 1);
    QCOMPARE(
        popup->Entry()->accessibleDescription(),
        QStringLiteral("1 de 1: Generar Ayuda sobre..., no disponible: Oculto: su grupo VEND no tiene permiso para "
                       "este procedimiento; pídalo a su administrador"));
    QVERIFY(!popup->Reason()->isVisible());
    QTest::keyClick(popup->Entry(), Qt::Key_Return);
    const QString told = popup->Reason()->text();
    QVERIFY(popup->isVisible());
    QVERIFY(popup->Reason()->isVisible());
    QVERIFY(popup->Entry()->hasFocus());
    QCOMPARE(told, QStringLiteral("«Generar Ayuda sobre...» no está disponible. Oculto: su grupo VEND no tiene permiso "
                                  "para este procedimiento; pídalo a su administrador\n"
                                  "Detalle: O_VERIFI para \"YOG:GENAYUDA\" respondió 0: denegado\n"
                                  "Procedimiento que pedir al administrador: YOG:GENAYUDA"));
    QCOMPARE(popup->Entry()->accessibleDescription(), told);
    if (const char* path = std::getenv("KWOMD_WITHHELD_SCREENSHOT")) {
      QVERIFY(window_->grab().save(QString::fromLocal8Bit(path)));
    }
    // The next key takes the reason away; a click tells it again.
    QTest::keyClick(popup->Entry(), Qt::Key_Space);
    QTest::keyClick(popup->Entry(), Qt::Key_Backspace);
    QVERIFY(!popup->Reason()->isVisible());
    const QRect item = popup->Results()->visualRect(popup->Results()->model()->index(0, 0));
    QTest::mouseClick(popup->Results()->viewport(), Qt::LeftButton, {}, item.center());
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->Reason()->text(), told);
    QCOMPARE(picked.count(), 0);
    // The switch's entry is no right refused: no procedure to ask for.
    controller_->SetWithheld({Offers()[1]});
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->Count()->text(), QStringLiteral("Sin resultados"));
    popup->Entry()->selectAll();
    QTest::keyClicks(popup->Entry(), QStringLiteral("existencias de articulo por lote"));
    QTest::keyClick(popup->Entry(), Qt::Key_End);
    for (int i = 0; i < 10; ++i) QTest::keyClick(popup->Entry(), Qt::Key_Down);
    QTest::keyClick(popup->Entry(), Qt::Key_Return);
    QVERIFY(popup->Reason()->text().contains(QStringLiteral("Detalle: HABILITAR es 0")));
    QVERIFY(!popup->Reason()->text().contains(QStringLiteral("Procedimiento")));
    QCOMPARE(picked.count(), 0);
    controller_->SetWithheld({});
    QVERIFY(!popup->Count()->text().contains(QStringLiteral("disponible")));
  }

 private:
  QuickSearchPopup* Open() {
    controller_->Open(tree_, *model_);
    auto* popup = controller_->Popup();
    [&] { QTRY_VERIFY(popup->Entry()->hasFocus()); }();
    return popup;
  }

  std::unique_ptr<QWidget> window_;
  TreeList* tree_ = nullptr;
  TreeRowsModel* model_ = nullptr;
  QuickSearchController* controller_ = nullptr;
};

}  // namespace kw::qtview

QTEST_MAIN(kw::qtview::WithheldPanelTest)
#include "withheld_panel_test.moc"
