// The demo's window "Explicar el menú" on the explanation of an example profile: one row
// per catalogue entry and per control, the filter as the user types, and (when
// KWOMD_EXPLAIN_SCREENSHOT names a file) a picture of the window for the docs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>

#include "explain_window.hpp"
#include "user_context.hpp"
#include "usercontext/global_names.hpp"

namespace kw::demo {
namespace {

class ExplainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const auto context = explain::LoadContext(KWOMD_EXAMPLE_PROFILE, explain::ContextFile::Profile, error);
    ASSERT_TRUE(context.has_value()) << error;
    const explain::AppliedContext applied(*context);
    explanation_ = explain::Explain(context->request);
    usercontext::ClearGlobals();
  }

  explain::Explanation explanation_;
};

TEST_F(ExplainWindowTest, EveryEntryAndControlIsARow) {
  ExplainWindow window(explanation_);
  auto* table = window.Table();
  ASSERT_EQ(table->rowCount(), 92 + 5);
  EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral(" 1  Sistema de Inventarios"));
  // Entry 52 needs HABILITAR not 0; the profile's switch is 0.
  EXPECT_EQ(table->item(51, 1)->text(), QStringLiteral("no"));
  EXPECT_TRUE(table->item(51, 2)->text().contains(QStringLiteral("HABILITAR es 0")));
  EXPECT_EQ(table->item(56, 1)->text(), QStringLiteral("sí, fila 55"));
  EXPECT_EQ(table->item(92, 0)->text(), QStringLiteral("control ?Button1 (campo 1)"));
  EXPECT_EQ(table->item(92, 1)->text(), QStringLiteral("oculto"));
}

TEST_F(ExplainWindowTest, TypingFiltersTheRows) {
  ExplainWindow window(explanation_);
  auto* filter = window.findChild<QLineEdit*>(QStringLiteral("explainFilter"));
  ASSERT_NE(filter, nullptr);
  QTest::keyClicks(filter, QStringLiteral("generales"));
  EXPECT_EQ(window.VisibleRows(), 2);
  filter->clear();
  EXPECT_EQ(window.VisibleRows(), 97);
  window.SetFilter(QStringLiteral("denegado"));
  ASSERT_EQ(window.VisibleRows(), 1);
  EXPECT_FALSE(window.Table()->isRowHidden(91));  // "Generar Ayuda sobre..."
  window.SetFilter(QStringLiteral("Ñandú"));
  EXPECT_EQ(window.VisibleRows(), 0);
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
