// The tree's navigation on plain data, with no thread and no window: what Collapse all,
// Expand all, Find, Jump to text, Select by procedure name and taking a selection do to
// the queues and values, and what they tell the menu to show.
#include "tree/navigation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/latin1.hpp"

namespace kw::tree {
namespace {

struct Node {
  const char* text;  // UTF-8
  std::int32_t level;
  const char* procedure = "";
};

// A small tree with the shapes the operations care about: a branch whose next entry is
// two levels deeper, a text two nodes share, a procedure three nodes share, an accent.
const std::vector<Node> kTree = {
    {"Sistema de Inventarios", -1},             // 1
    {"Procesamiento", 2},                       // 2
    {"Cotizaciones", 3, "KWOC1:BRWCTZV"},       // 3
    {"Consultas", 2},                           // 4
    {"Generales", 4, "QEPC1:SLCAATG"},          // 5
    {"Por Artículos", 3, "QEPC1:SLCAATG"},      // 6
    {"Informes", 2},                            // 7
    {"Cotizaciones", 3, "KWOC2:RPTCTZ"},        // 8
    {"Inventario Físico", 3, "QEPC1:SLCAATG"},  // 9
    {"Ayuda", -1},                              // 10
    {"Ayuda del Sistema", 2, "YOG:BRWTHY"},     // 11
};
constexpr std::int32_t kRows = 11;

void Fill(ProcedureData& data, const std::vector<Node>& nodes) {
  data.QPRC.Free();
  for (const auto& n : nodes) {
    data.QPRC.Buffer() = NodeRecord{};
    data.QPRC.Buffer().TEXTO = Latin1FromUtf8(n.text);
    data.QPRC.Buffer().LEVEL = n.level;
    data.QPRC.Buffer().PROCEDIMIENTO = n.procedure;
    data.QPRC.Add();
  }
}

std::vector<std::int32_t> Levels(const ProcedureData& data) {
  std::vector<std::int32_t> levels;
  for (std::int32_t i = 1; i <= data.QPRC.Records(); ++i) levels.push_back(data.QPRC.At(i).LEVEL);
  return levels;
}

class TreeData : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill(data, kTree);
    CollapseAll(data);
    collapsed = Levels(data);
    data.loc = Locals{};
  }

  ProcedureData data;
  std::vector<std::int32_t> collapsed;
};

// Collapse all: a node ends closed exactly when the entry after it is deeper.
struct CollapseCase {
  const char* name;
  std::vector<std::int32_t> before;
  std::vector<std::int32_t> after;
};

class CollapseCases : public ::testing::TestWithParam<CollapseCase> {};

TEST_P(CollapseCases, ClosesExactlyTheNodesWithDescendants) {
  ProcedureData data;
  for (const auto level : GetParam().before) {
    data.QPRC.Buffer().LEVEL = level;
    data.QPRC.Add();
  }
  CollapseAll(data);
  EXPECT_EQ(Levels(data), GetParam().after);
  EXPECT_EQ(data.loc.ROW, 1);
  EXPECT_EQ(data.QPRC.Pointer(), GetParam().after.empty() ? data.QPRC.Records() : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CollapseCases,
    ::testing::Values(CollapseCase{"OpenTree", {1, 2, 3, 2, 3, 1, 2}, {-1, -2, 3, -2, 3, -1, 2}},
                      CollapseCase{"NextTwoLevelsDeeper", {1, 2, 4, 2}, {-1, -2, 4, 2}},
                      // Leaves whose root the rights left out end open, below the root before them.
                      CollapseCase{"LeavesWithoutTheirRoot", {-1, 2, 3, 2, 2}, {-1, -2, 3, 2, 2}},
                      CollapseCase{"ClosedLeavesOpen", {-2, -3, -3}, {-2, 3, 3}},
                      CollapseCase{"LastEntryOpen", {-1}, {1}}, CollapseCase{"Empty", {}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TreeData, ExpandAllOpensEveryNodeAndMakesRowOneCurrent) {
  data.QPRC.Get(5);
  ExpandAll(data);
  for (const auto level : Levels(data)) EXPECT_GT(level, 0);
  EXPECT_EQ(data.loc.ROW, 1);
  EXPECT_EQ(data.QPRC.Pointer(), 1);
  EXPECT_EQ(data.QPRC.Buffer().TEXTO, "Sistema de Inventarios");
}

struct FindCase {
  const char* name;
  const char* find;  // UTF-8
  bool exact;
  std::int32_t selected;
  FindResult::Outcome outcome;
  std::int32_t row;  // Found: the row found
};

using Outcome = FindResult::Outcome;

class FindCases : public TreeData, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindCases, ReportsTheFirstMatchAfterTheSelection) {
  const auto& c = GetParam();
  data.loc.FIND = Latin1FromUtf8(c.find);
  data.loc.EXACT = c.exact ? 1 : 0;
  const auto result = Find(data, c.selected, ListPlace{374, 73});
  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_EQ(result.row, c.row);
  if (c.outcome == Outcome::Found) {
    EXPECT_EQ(data.QPRC.Pointer(), c.row);  // the node found is the one read last
    EXPECT_EQ(result.listHeight, 374 - 73 - 1);
    EXPECT_TRUE(result.prompt.empty());
  } else {
    EXPECT_EQ(result.listHeight, 0);
  }
  EXPECT_EQ(Levels(data), collapsed);  // Find opens no branch
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FindCases,
    ::testing::Values(FindCase{"ContainedFromNoSelection", "cotiza", false, 0, Outcome::Found, 3},
                      FindCase{"ContainedGoesOnAfterTheSelection", "cotiza", false, 3, Outcome::Found, 8},
                      FindCase{"ContainedPastTheLastHit", "cotiza", false, 8, Outcome::NotFound, 0},
                      FindCase{"LastRowSelectedExaminesNothing", "Ayuda del Sistema", false, kRows, Outcome::NotFound,
                               0},
                      FindCase{"SelectionBeyondTheTree", "Ayuda", false, 40, Outcome::NotFound, 0},
                      FindCase{"ExactIgnoresCaseAndTrailingBlanks", "COTIZACIONES  ", true, 0, Outcome::Found, 3},
                      FindCase{"ExactWantsTheWholeText", "cotiza", true, 0, Outcome::NotFound, 0},
                      FindCase{"ExactBlankFindsNothing", "   ", true, 0, Outcome::NotFound, 0},
                      FindCase{"ContainedBlankLooksForNothing", "   ", false, 4, Outcome::Nothing, 0},
                      FindCase{"LeadingBlankCounts", " cotiza", false, 0, Outcome::NotFound, 0},
                      FindCase{"LeadingBlankInsideAText", " de Inventarios", false, 0, Outcome::Found, 1},
                      FindCase{"AccentedCapitalsMatchSmallOnes", "FÍSICO", false, 0, Outcome::Found, 9},
                      FindCase{"ExactWithAccents", "inventario físico", true, 0, Outcome::Found, 9}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TreeData, FindTheListHeightReachesTheWindowsBottom) {
  data.loc.FIND = "Informes";
  EXPECT_EQ(Find(data, 0, ListPlace{200, 50}).listHeight, 149);
}

TEST_F(TreeData, NotFoundPromptNamesTheTextAsTyped) {
  data.loc.FIND = "CoTiZa  ";
  data.loc.EXACT = 1;
  const auto result = Find(data, 0, ListPlace{374, 73});
  ASSERT_EQ(result.outcome, Outcome::NotFound);
  EXPECT_EQ(result.prompt, "'CoTiZa' not found.\r\n\r\nContinue search from beginning?");
  EXPECT_EQ(data.QPRC.Pointer(), kRows);  // every row was read
}

TEST_F(TreeData, FindThatExaminesNothingLeavesTheBufferAlone) {
  data.QPRC.Get(4);
  data.loc.FIND = "cotiza";
  EXPECT_EQ(Find(data, kRows, ListPlace{}).outcome, Outcome::NotFound);
  EXPECT_EQ(data.QPRC.Pointer(), 4);
}

TEST_F(TreeData, AfterYesOneFindStartsAtRowOne) {
  data.loc.FIND = "sistema";
  ASSERT_EQ(Find(data, kRows, ListPlace{}).outcome, Outcome::NotFound);
  EXPECT_EQ(WrapFind(data), 1);
  const auto again = Find(data, kRows, ListPlace{});
  EXPECT_EQ(again.outcome, Outcome::Found);
  EXPECT_EQ(again.row, 1);
  // Only the Find that Yes asked for: the next one starts after the selection again.
  EXPECT_EQ(Find(data, kRows, ListPlace{}).outcome, Outcome::NotFound);
}

TEST_F(TreeData, ABlankContainedFindUsesUpTheYes) {
  WrapFind(data);
  data.loc.FIND = "";
  EXPECT_EQ(Find(data, kRows, ListPlace{}).outcome, Outcome::Nothing);
  data.loc.FIND = "sistema";
  EXPECT_EQ(Find(data, kRows, ListPlace{}).outcome, Outcome::NotFound);
}

TEST(FindMatcher, OneMatcherForManyTexts) {
  const FindMatcher contained("ciones", false);
  EXPECT_TRUE(contained.Matches("Cotizaciones   "));
  EXPECT_FALSE(contained.Matches("Informes"));
  EXPECT_FALSE(contained.Matches("ciONE"));  // a shorter text after a longer one
  EXPECT_TRUE(contained.Matches("CIONES"));
  const FindMatcher exact("Informes ", true);
  EXPECT_TRUE(exact.Matches("INFORMES"));
  EXPECT_FALSE(exact.Matches("Informes de Bodega"));
}

TEST_F(TreeData, JumpToTextOpensEverythingAndFindsTheFirstNodeWithTheText) {
  for (const char* text : {"Ayuda", "Cotizaciones", "Informes"}) {
    data.QLIST.Buffer().TEXTO = text;
    data.QLIST.Add();
  }
  data.loc.ROW = 7;
  auto result = JumpToText(data, 2);
  EXPECT_EQ(result.row, 3);
  EXPECT_FALSE(result.accept);
  for (const auto level : Levels(data)) EXPECT_GT(level, 0);
  EXPECT_EQ(data.loc.ROW, 7);

  data.loc.EXACT = 1;
  result = JumpToText(data, 3);
  EXPECT_EQ(result.row, 7);
  EXPECT_TRUE(result.accept);

  // A row the text list does not hold: the text read last is looked up all the same.
  result = JumpToText(data, 0);
  EXPECT_EQ(result.row, 7);
  EXPECT_TRUE(result.accept);  // accepted whether or not a node was found
}

TEST_F(TreeData, JumpToATextNoNodeHasSelectsNothingButStillAccepts) {
  data.QLIST.Buffer().TEXTO = "Texto perdido";
  data.QLIST.Add();
  data.loc.EXACT = 1;
  const auto result = JumpToText(data, 1);
  EXPECT_EQ(result.row, 0);
  EXPECT_TRUE(result.accept);
}

// What a jump leaves in the node queue's buffer, which the menu reads as the current
// node: the node found; when none has the text, the last node with the wanted text in
// place of its own. Texts alike in their first characters only, or blank, are told apart.
TEST_F(TreeData, JumpToTextLeavesTheBufferOnTheNodeItFound) {
  data.QPRC.MutableAt(5).TEXTO = "";  // a blank node text
  for (const char* text : {"", "Cotizaciones", "Cotiza", "Sistema de Inventarios X"}) {
    data.QLIST.Buffer().TEXTO = text;
    data.QLIST.Add();
  }
  struct Case {
    std::int32_t row;
    std::int32_t found;
  };
  for (const auto c : {Case{1, 5}, Case{2, 3}, Case{3, 0}, Case{4, 0}}) {
    SCOPED_TRACE(c.row);
    const auto result = JumpToText(data, c.row);
    EXPECT_EQ(result.row, c.found);
    const auto wanted = std::string(data.QLIST.At(c.row).TEXTO.View());
    EXPECT_EQ(data.QPRC.Buffer().TEXTO.Str(), wanted);
    if (c.found != 0) {
      EXPECT_EQ(data.QPRC.Pointer(), c.found);
      EXPECT_EQ(data.QPRC.Buffer().PROCEDIMIENTO.Str(), data.QPRC.At(c.found).PROCEDIMIENTO.Str());
    } else {
      EXPECT_EQ(data.QPRC.Pointer(), kRows);
      EXPECT_EQ(data.QPRC.Buffer().PROCEDIMIENTO.Str(), "YOG:BRWTHY");
      EXPECT_EQ(data.QPRC.Buffer().LEVEL, 2);
    }
  }
}

struct ProcedureCase {
  const char* name;
  const char* previous;
  std::int32_t row;  // 0: nothing selected, the tree left collapsed
};

class SelectByProcedureCases : public TreeData, public ::testing::WithParamInterface<ProcedureCase> {};

TEST_P(SelectByProcedureCases, SelectsTheFirstNodeOfTheProcedure) {
  const auto& c = GetParam();
  data.loc.PREVPROCESO = c.previous;
  data.QPRC.Get(2);
  EXPECT_EQ(SelectByProcedureName(data), c.row);
  if (c.row == 0) {
    EXPECT_EQ(Levels(data), collapsed);
  } else {
    for (const auto level : Levels(data)) EXPECT_GT(level, 0);
    EXPECT_EQ(data.QPRC.Pointer(), c.row);
    EXPECT_EQ(data.loc.ROW, 0);  // not the current row: only the buffer moves
  }
}

INSTANTIATE_TEST_SUITE_P(Names, SelectByProcedureCases,
                         ::testing::Values(ProcedureCase{"SharedByThreeNodes", "Qepc1:SlcAATg", 5},
                                           ProcedureCase{"AnyCaseTrailingBlanks", "kwoc2:rptctz   ", 8},
                                           ProcedureCase{"NoNodeHasIt", "Kwomd:TreeApp", 0},
                                           ProcedureCase{"Blank", "  ", 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(TreeData, TakingASelectionMakesItTheCurrentNodeAndTheFindText) {
  TakeSelectedNode(data, 8);
  EXPECT_EQ(data.loc.ROW, 8);
  EXPECT_EQ(data.QPRC.Pointer(), 8);
  EXPECT_EQ(data.loc.FIND.Str(), "Cotizaciones");

  TakeSelectedNode(data, 99);  // no such row: the node read last stays
  EXPECT_EQ(data.loc.ROW, 99);
  EXPECT_EQ(data.QPRC.Pointer(), 8);
  EXPECT_EQ(data.loc.FIND.Str(), "Cotizaciones");
}

}  // namespace
}  // namespace kw::tree
