// Moving through the tree as the user does: the two buttons that collapse and expand
// it, the find entry with its wrap-around prompt, and the drop-down list of texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "menu_driver.hpp"
#include "usercontext/globals.hpp"

namespace kw::testing {
namespace {

using menu::MenuField;

constexpr std::int32_t kYes = 2;
constexpr std::int32_t kNo = 4;

std::string NotFound(std::string_view find) {
  return "'" + std::string(find) + "' not found.\r\n\r\nContinue search from beginning?";
}

class Navigation : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    menu.Open();
    collapsed_ = menu.Levels();
  }

  std::vector<std::int32_t> collapsed_;
};

TEST_F(Navigation, ExpandAllThenCollapseAll) {
  menu.Type("typed");
  menu.Accept(MenuField::Button7);
  for (const auto level : menu.Levels()) EXPECT_GT(level, 0);
  auto loc = menu.Locals();
  EXPECT_EQ(loc.ROW, 1);
  EXPECT_EQ(loc.FIND.Str(), "typed");  // the button first takes what the entry holds
  EXPECT_EQ(menu.Read<std::int32_t>([](tree::ProcedureData& d, WindowManager&) { return d.QPRC.Pointer(); }), 1);

  menu.OpenBranch(1, false);
  menu.Accept(MenuField::Button8);
  EXPECT_EQ(menu.Levels(), collapsed_);
  EXPECT_EQ(menu.Locals().ROW, 1);
  EXPECT_EQ(menu.Selected(), 0);
}

TEST_F(Navigation, UserBranchesChangeOnlyTheirOwnSign) {
  menu.OpenBranch(1, true);
  auto levels = menu.Levels();
  EXPECT_EQ(levels[0], 1);
  levels[0] = -1;
  EXPECT_EQ(levels, collapsed_);
}

TEST_F(Navigation, ContainedFindMovesOnThroughTheTree) {
  const auto first = menu.RowOf("Cotizaciones", 1);
  const auto second = menu.RowOf("Cotizaciones", 2);
  ASSERT_LT(menu.RowOf("Procesamiento"), first);
  ASSERT_LT(first, menu.RowOf("Informes"));
  ASSERT_LT(menu.RowOf("Informes"), second);

  menu.Find("cotiza");
  EXPECT_EQ(menu.Selected(), first);
  auto loc = menu.Locals();
  EXPECT_EQ(loc.FIND.Str(), "Cotizaciones");
  EXPECT_EQ(loc.ROW, first);
  EXPECT_TRUE(menu.Messages().empty());

  // The list is made one unit high while the row is selected, then reaches down to the
  // window's bottom edge; the selection then counts as the user's own.
  std::vector<std::int32_t> heights;
  for (const auto& p : menu.PropertiesOf(PropertyCode::Height)) {
    if (p.field == +MenuField::List1) heights.push_back(AsNumber(p.value));
  }
  EXPECT_EQ(heights, (std::vector<std::int32_t>{1, 374 - 73 - 1}));
  const auto posted = menu.PostedEvents();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].code, EventCode::NewSelection);
  EXPECT_EQ(posted[0].field, +MenuField::List1);

  menu.Accept(MenuField::LocFind);  // the entry now holds "Cotizaciones"
  EXPECT_EQ(menu.Selected(), second);
  EXPECT_TRUE(menu.Messages().empty());

  menu.Accept(MenuField::LocFind);
  const auto messages = menu.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].request.text, NotFound("Cotizaciones"));
  EXPECT_EQ(messages[0].request.caption, "Search results");
  EXPECT_EQ(static_cast<std::int32_t>(messages[0].request.icon), 32515);
  EXPECT_EQ(messages[0].request.buttons, kYes | kNo);
  EXPECT_EQ(messages[0].answer, kNo);    // nobody answered: the safe answer
  EXPECT_EQ(menu.Selected(), second);    // No changes nothing
  EXPECT_EQ(menu.Levels(), collapsed_);  // Find never opens a branch
}

TEST_F(Navigation, ExactFind) {
  menu.Tick(true);
  menu.Find("cotiza");
  auto messages = menu.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].request.text, NotFound("cotiza"));
  EXPECT_EQ(menu.Selected(), 0);
  EXPECT_EQ(menu.Locals().FIND.Str(), "cotiza");

  menu.Find("cotizaciones");
  EXPECT_EQ(menu.Selected(), menu.RowOf("Cotizaciones"));
  EXPECT_EQ(menu.Messages().size(), 1u);
}

TEST_F(Navigation, YesSearchesAgainFromTheFirstRow) {
  const auto last = static_cast<std::int32_t>(menu.Nodes().size());
  menu.SelectRow(+MenuField::List1, last);
  menu.QueueAnswer(kYes);
  menu.Find("sistema");  // only row 1 carries it; after the last row nothing is examined
  const auto messages = menu.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].request.text, NotFound("sistema"));
  EXPECT_EQ(messages[0].answer, kYes);
  EXPECT_EQ(menu.Selected(), 1);
  EXPECT_EQ(menu.Locals().FIND.Str(), "Sistema de Inventarios");
}

TEST_F(Navigation, YesThatFindsNothingAsksAgain) {
  menu.QueueAnswer(kYes);
  menu.Find("no such node");
  const auto messages = menu.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].answer, kNo);
  EXPECT_EQ(menu.Selected(), 1);
}

TEST_F(Navigation, WithNoRowSelectedFindStartsAtRowOne) {
  menu.Find("SISTEMA DE INVENTARIOS");
  EXPECT_EQ(menu.Selected(), 1);
}

TEST_F(Navigation, SelectingANodeFillsTheFindEntryAndFindGoesOnAfterIt) {
  const auto first = menu.RowOf("Movimiento de Inventarios", 1);
  menu.SelectRow(+MenuField::List1, first);
  EXPECT_EQ(menu.Locals().FIND.Str(), "Movimiento de Inventarios");
  EXPECT_EQ(menu.Locals().ROW, first);
  menu.Accept(MenuField::LocFind);
  EXPECT_EQ(menu.Selected(), menu.RowOf("Movimiento de Inventarios", 2));
}

struct FindCase {
  const char* typed;  // Latin-1 in the entry
  bool exact;
  const char* found;  // UTF-8 text of the node found; nullptr: the prompt
  const char* shown;  // the prompt's text between apostrophes
};

class FindCases : public Navigation, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindCases, FoundOrPrompt) {
  const auto& c = GetParam();
  if (c.exact) menu.Tick(true);
  menu.Find(L1(c.typed));
  const auto messages = menu.Messages();
  if (c.found != nullptr) {
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(menu.Selected(), menu.RowOf(L1(c.found)));
  } else {
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].request.text, NotFound(L1(c.shown)));
    EXPECT_EQ(menu.Selected(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, FindCases,
                         ::testing::Values(FindCase{"bodega", false, "Seleccionar Bodega", nullptr},
                                           FindCase{"CoTiZa  ", true, nullptr, "CoTiZa"},
                                           FindCase{" cotiza", false, nullptr, " cotiza"},  // a leading blank counts
                                           FindCase{" de Inventarios", false, "Sistema de Inventarios", nullptr},
                                           FindCase{"FÍSICO", false, "Inventario Físico", nullptr},
                                           FindCase{"inventario físico", true, "Inventario Físico", nullptr},
                                           FindCase{"", true, nullptr, ""}, FindCase{"   ", true, nullptr, ""}),
                         [](const auto& test) {
                           return CaseWord(test.param.typed) + (test.param.exact ? "_Exact" : "");
                         });

TEST_F(Navigation, BlankContainedFindDoesNothing) {
  menu.SelectRow(+MenuField::List1, 3);
  menu.ClearRecords();
  menu.Find("   ");
  EXPECT_TRUE(menu.Messages().empty());
  EXPECT_TRUE(menu.PostedEvents().empty());
  EXPECT_TRUE(menu.Selections().empty());
  EXPECT_EQ(menu.Selected(), 3);
}

TEST_F(Navigation, JumpToTextSelectsTheFirstNodeWithTheText) {
  GLO::BODEGA.Set("01");
  menu.ChooseText("Tablas de Referencia");
  const auto first = menu.RowOf("Tablas de Referencia", 1);
  EXPECT_LT(menu.RowOf("Consultas"), first);
  EXPECT_LT(first, menu.RowOf("Informes"));
  EXPECT_EQ(menu.Selected(), first);
  for (const auto level : menu.Levels()) EXPECT_GT(level, 0);
  EXPECT_EQ(menu.Locals().ROW, 1);
  EXPECT_TRUE(menu.KeysPressed().empty());
  EXPECT_TRUE(menu.PropertiesOf(PropertyCode::Text).size() == 1u);  // only the opening title: nothing launched
}

TEST_F(Navigation, JumpToTextWithExactamenteLaunchesTheNode) {
  GLO::BODEGA.Set("01");
  menu.Tick(true);
  menu.ChooseText("Tablas de Referencia");
  EXPECT_EQ(menu.Selected(), menu.RowOf("Tablas de Referencia", 1));
  EXPECT_EQ(menu.KeysPressed(), std::vector<std::int32_t>{5});
  const auto posted = menu.PostedEvents();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].code, EventCode::Accepted);
  EXPECT_EQ(posted[0].field, +MenuField::List1);
  // A group: the launch sets the title and starts nothing.
  const auto titles = menu.PropertiesOf(PropertyCode::Text);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(AsText(titles[1].value), "Sistema de Inventarios - Bodega 01");
  EXPECT_TRUE(menu.Starts().empty());
  EXPECT_EQ(menu.Locals().CHOICE, menu.RowOf("Tablas de Referencia", 1));

  menu.ChooseText("Cotizaciones");
  const auto starts = menu.Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].name, "KWOC1:BRWCTZV");
}

// The lines of the driver's journal, by name.
std::string Prop(MenuField field, PropertyCode code, std::int32_t value) {
  return "prop " + std::to_string(+field) + " " + std::to_string(static_cast<std::int32_t>(code)) + " " +
         std::to_string(value);
}
std::string Title(std::string_view latin1) {
  return "prop current " + std::to_string(static_cast<std::int32_t>(PropertyCode::Text)) + " \"" + std::string(latin1) +
         "\"";
}
std::string Select(std::int32_t row) {
  return "select " + std::to_string(+MenuField::List1) + " " + std::to_string(row);
}
std::string Post(EventCode code, MenuField field) {
  return "post " + std::to_string(static_cast<std::int32_t>(code)) + " " + std::to_string(+field);
}
std::string Key(KeyCode key) { return "key " + std::to_string(static_cast<std::int32_t>(key)); }
std::string Prompt(std::string_view find, std::int32_t answer) {
  return "message \"" + NotFound(find) + "\" " + std::to_string(static_cast<std::int32_t>(Icon::Exclamation)) + " " +
         std::to_string(kYes | kNo) + " -> " + std::to_string(answer);
}
std::string Returned(std::string_view operation) { return "returned " + std::string(operation) + " 0"; }

// The whole order of what Find and Jump to text do, across properties, selections, posted
// events, keys and message boxes: a hit shrinks the list, selects, grows the list and
// posts a new selection, which the menu takes only after the find entry's accept has
// returned; No to the prompt changes nothing; Yes selects row 1 and posts the entry's
// accept, and the repeated Find searches from row 1; Jump to text only selects, and with
// "Exactamente" it also double-clicks and posts the tree list's accept, which launches.
TEST_F(Navigation, FindAndJumpToTextDoTheirEffectsInOneOrder) {
  GLO::BODEGA.Set("01");
  const auto first = menu.RowOf("Cotizaciones", 1);
  const auto second = menu.RowOf("Cotizaciones", 2);
  const auto tablas = menu.RowOf("Tablas de Referencia", 1);
  const std::int32_t height = 374 - 73 - 1;  // the window's height less the list's top, less 1
  const auto hit = [&](std::int32_t row) {
    return std::vector<std::string>{Prop(MenuField::List1, PropertyCode::Height, 1), Select(row),
                                    Prop(MenuField::List1, PropertyCode::Height, height),
                                    Post(EventCode::NewSelection, MenuField::List1)};
  };
  std::vector<std::string> expected;
  const auto then = [&](const std::vector<std::string>& lines) {
    expected.insert(expected.end(), lines.begin(), lines.end());
  };
  menu.ClearRecords();

  menu.Find("cotiza");
  then(hit(first));
  then({Returned("TakeAccepted"), Returned("TakeNewSelection")});
  menu.Accept(MenuField::LocFind);  // the entry now holds "Cotizaciones"
  then(hit(second));
  then({Returned("TakeAccepted"), Returned("TakeNewSelection")});
  menu.Accept(MenuField::LocFind);  // nobody answers: the safe answer, No
  then({Prompt("Cotizaciones", kNo), Returned("TakeAccepted")});
  menu.QueueAnswer(kYes);
  menu.Accept(MenuField::LocFind);
  then({Prompt("Cotizaciones", kYes), Select(1), Post(EventCode::Accepted, MenuField::LocFind),
        Returned("TakeAccepted")});
  then(hit(first));  // the repeat, from row 1
  then({Returned("TakeAccepted"), Returned("TakeNewSelection")});

  menu.ChooseText("Tablas de Referencia");
  then({Select(tablas), Returned("TakeAccepted")});
  menu.Tick(true);
  then({Returned("TakeAccepted")});
  menu.ChooseText("Tablas de Referencia");
  then({Select(tablas), Key(KeyCode::MouseLeft2), Post(EventCode::Accepted, MenuField::List1),
        Returned("TakeAccepted")});
  then({Title("Sistema de Inventarios - Bodega 01"), Returned("TakeAccepted")});  // a group: the title only

  EXPECT_EQ(menu.Journal(), expected);
}

}  // namespace
}  // namespace kw::testing
