// The demo's window "Explicar el menú" on the explanation of an example profile: one row
// per catalogue entry and per control, the filter as the user types, and (when
// KWOMD_EXPLAIN_SCREENSHOT names a file) a picture of the window for the docs.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

#include "explain/user_context.hpp"
#include "explain_window.hpp"
#include "qtview/qstring_latin1.hpp"
#include "usercontext/global_names.hpp"

namespace kw::demo {
namespace {

class ExplainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto context = explain::LoadContext(KWOMD_EXAMPLE_PROFILE, explain::ContextFile::Profile);
    ASSERT_TRUE(context.HasValue()) << context.Error();
    const explain::AppliedContext applied(*context);
    explanation_ = explain::Explain(context->request);
    usercontext::ClearGlobals();
  }

  explain::Explanation explanation_;
};

TEST_F(ExplainWindowTest, EveryEntryAndControlIsARow) {
  ExplainWindow window(explanation_);
  ASSERT_EQ(window.VisibleRows(), 92 + 5);
  EXPECT_EQ(window.Cell(0, 0), QStringLiteral(" 1  Sistema de Inventarios"));
  // Entry 52 needs HABILITAR not 0; the profile's switch is 0.
  EXPECT_EQ(window.Cell(51, 1), QStringLiteral("no"));
  EXPECT_EQ(window.Cell(56, 1), QStringLiteral("sí, fila 55"));
  EXPECT_EQ(window.Cell(92, 0), QStringLiteral("control ?Button1 (campo 1)"));
  EXPECT_EQ(window.Cell(92, 1), QStringLiteral("oculto"));
}

// The reason and the action in plain words, each as the explanation words it; the
// module's terms in a column of their own, the reason's first, then the action's.
TEST_F(ExplainWindowTest, PlainWordsFirstAndTheDetailInAColumnOfItsOwn) {
  ExplainWindow window(explanation_);
  ASSERT_EQ(window.Table()->model()->columnCount(), 5);
  EXPECT_EQ(window.Table()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Detalle"));
  const auto L1 = [](const std::string& latin1) { return qtview::FromLatin1(latin1); };
  for (int row : {0, 51, 56, 91}) {
    const auto& node = explanation_.nodes[static_cast<std::size_t>(row)];
    EXPECT_EQ(window.Cell(row, 2), L1(node.reasonPlain)) << row;
    EXPECT_EQ(window.Cell(row, 3), L1(node.actionPlain)) << row;
    const QString detail = node.actionWords.empty()
                               ? L1(node.reasonWords)
                               : L1(node.reasonWords) + QStringLiteral("\n") + L1(node.actionWords);
    EXPECT_EQ(window.Cell(row, 4), detail) << row;
  }
  // Entry 52 needs HABILITAR not 0; the profile's switch is 0.
  EXPECT_TRUE(window.Cell(51, 2).contains(QStringLiteral("MUR")));
  EXPECT_FALSE(window.Cell(51, 2).contains(QStringLiteral("HABILITAR")));
  EXPECT_TRUE(window.Cell(51, 4).contains(QStringLiteral("HABILITAR es 0")));
  const auto& control = explanation_.controls.front();
  EXPECT_EQ(window.Cell(92, 2), L1(control.reasonPlain));
  EXPECT_EQ(window.Cell(92, 4), L1(control.reasonWords));
}

// The nodes' texts (trimmed of the entry number and the indentation) the filter shows.
QStringList Shown(const ExplainWindow& window) {
  QStringList shown;
  for (int row = 0; row < window.VisibleRows(); ++row) shown << window.Cell(row, 0).mid(4).trimmed();
  return shown;
}

// The filter folds case and accents as the quick search does and looks at what a user
// means: the node's text and the texts above it, and the reason, not what accepting it
// would do (every action names the warehouse). Only the rows let through are in the
// table a screen reader reads, and the count says how many.
TEST_F(ExplainWindowTest, TheFilterMatchesAsTheQuickSearchOnTheNodeItsPathAndTheReason) {
  ExplainWindow window(explanation_);
  QTest::keyClicks(window.Filter(), QStringLiteral("fisico"));
  EXPECT_TRUE(Shown(window).contains(QStringLiteral("Inventario Físico"))) << Shown(window).join(", ").toStdString();

  struct Case {
    const char* typed;
    QStringList first;  // the shown nodes, from the top, as many as given
    int count;          // -1: not checked
  };
  const Case cases[] = {
      {"generales", {"Generales", "Generales"}, 2},
      // A word of a node above: the reports' quotations, not the procedure's.
      {"informes cotiz", {"Cotizaciones"}, 1},
      // Letters in order of the node's own text.
      {"ctzcns", {"Cotizaciones", "Cotizaciones"}, 2},
      // In the reason's detail only.
      {"denegado", {"Generar Ayuda sobre..."}, 1},
      // In the plain reason only: the refused procedure (then the refused controls).
      {"pidalo administrador", {"Generar Ayuda sobre..."}, -1},
      {"Ñandú", {}, 0},
  };
  for (const Case& c : cases) {
    window.SetFilter(QString::fromUtf8(c.typed));
    const QStringList shown = Shown(window);
    EXPECT_EQ(shown.mid(0, static_cast<int>(c.first.size())), c.first)
        << c.typed << ": " << shown.join(", ").toStdString();
    if (c.count >= 0) {
      EXPECT_EQ(window.VisibleRows(), c.count) << c.typed;
    }
  }
  EXPECT_EQ(window.Count()->text(), QStringLiteral("Sin resultados (de 97 filas)"));

  // "bodega": the warehouse nodes and the reasons that name one, not every row.
  window.SetFilter(QStringLiteral("bodega"));
  const QStringList bodega = Shown(window);
  EXPECT_GT(bodega.size(), 0);
  EXPECT_LT(bodega.size(), 20) << bodega.join(", ").toStdString();
  EXPECT_TRUE(bodega.contains(QStringLiteral("Catálogo de Bodegas")));
  EXPECT_EQ(window.Count()->text(), QStringLiteral("%1 de 97 filas").arg(bodega.size()));
  EXPECT_EQ(window.Filter()->accessibleDescription(), window.Count()->text());

  // What a screen reader finds: the table of the shown rows alone, its first cell one of them.
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window.Table());
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->tableInterface(), nullptr);
  EXPECT_EQ(table->tableInterface()->rowCount(), bodega.size());
  QAccessibleInterface* cell = table->tableInterface()->cellAt(0, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(QAccessible::Name), window.Cell(0, 0));

  window.Filter()->clear();
  EXPECT_EQ(window.VisibleRows(), 97);
  EXPECT_EQ(table->tableInterface()->rowCount(), 97);
}

TEST_F(ExplainWindowTest, TheFilterItsClearButtonAndTheTableAreNamed) {
  ExplainWindow window(explanation_);
  EXPECT_EQ(window.Filter()->accessibleName(), QStringLiteral("Filtrar"));
  EXPECT_EQ(window.Table()->accessibleName(), QStringLiteral("Nodos y controles"));
  const auto buttons = window.Filter()->findChildren<QToolButton*>();
  ASSERT_FALSE(buttons.isEmpty());
  for (auto* b : buttons) EXPECT_EQ(b->accessibleName(), QStringLiteral("Borrar el filtro"));
}

TEST_F(ExplainWindowTest, Screenshot) {
  const char* path = std::getenv("KWOMD_EXPLAIN_SCREENSHOT");
  if (path == nullptr) GTEST_SKIP() << "KWOMD_EXPLAIN_SCREENSHOT not set";
  ExplainWindow window(explanation_);
  window.show();
  QApplication::processEvents();
  window.Table()->scrollToBottom();  // the help entries and the controls
  QApplication::processEvents();
  ASSERT_TRUE(window.grab().save(QString::fromLocal8Bit(path)));
}

}  // namespace
}  // namespace kw::demo

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no application, so the build's discovery leaves nothing behind.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
