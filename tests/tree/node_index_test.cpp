// The node index against the records. The walks read the index alone, so each walk here
// is checked against what the records say it must do (the levels it leaves, the row it
// finds), worked out in the test from the records themselves; an index kept in step by
// the walks must leave the queues, the buffers, the answers and the tree list's rows as
// an index made again from the records before every step; and a change to the queue made
// by anyone else must put the index out of use until a walk or the build makes it again.
#include "tree/node_index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "runtime/bindings.hpp"
#include "runtime/latin1.hpp"
#include "tree/navigation.hpp"
#include "tree/tree_builder.hpp"
#include "tree/tree_rows.hpp"

namespace kw::tree {
namespace {

std::int32_t* LevelOf(NodeRecord& r) { return &r.LEVEL; }
ListRow NoRow(const NodeRecord&) { return {}; }

// Shapes the walks care about: a repeated text, a blank one, texts alike but for their
// end, one with a zero byte, one of the full width and its 99 characters that the text
// list keeps, a level 0, a procedure two nodes share.
std::vector<NodeRecord> Tree() {
  const std::string wide(100, 'W');
  struct Node {
    std::string text;
    std::int32_t level;
    const char* procedure;
  };
  const std::vector<Node> nodes = {
      // clang-format off
      {"Sistema de Inventarios", -1, ""},      {"Procesamiento", 2, ""},
      {"Cotizaciones", 3, "KWOC1:BRWCTZV"},    {"", 3, "KWOC1:BLANK"},
      {"Consultas", 0, ""},                    {"Cotizaciones", 4, "QEPC1:SLCAATG"},
      {"Cotiza", 3, "QEPC1:SLCAATG"},          {std::string("Nulo\0uno", 8), 2, ""},
      {std::string("Nulo\0dos", 8), 3, ""},    {wide, 2, "KWOC1:ANCHO"},
      {wide.substr(0, 99), -3, ""},            {Latin1FromUtf8("Inventario Físico"), -3, "QEPC1:FIS"},
      {"Ayuda", -1, ""},                       {"Ayuda del Sistema", 2, "YOG:BRWTHY"},
      // clang-format on
  };
  std::vector<NodeRecord> out;
  for (const auto& n : nodes) {
    NodeRecord r;
    r.TEXTO = n.text;
    r.LEVEL = n.level;
    r.PROCEDIMIENTO = n.procedure;
    out.push_back(r);
  }
  return out;
}

// One step done alike to both data; it may report what it returned.
using Step = std::function<std::string(ProcedureData&)>;

std::vector<std::int32_t> RecordLevels(const ProcedureData& d) {
  std::vector<std::int32_t> levels;
  for (std::int32_t i = 1; i <= d.QPRC.Records(); ++i) levels.push_back(d.QPRC.At(i).LEVEL);
  return levels;
}

// What the walks must leave, from the records: every node with descendants closed and
// every other one open, or every node open.
std::vector<std::int32_t> Collapsed(std::vector<std::int32_t> levels) {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::int32_t d = std::abs(levels[i]);
    const std::int32_t next = i + 1 < levels.size() ? std::abs(levels[i + 1]) : 0;
    levels[i] = d < next ? -d : d;
  }
  return levels;
}
std::vector<std::int32_t> Opened(std::vector<std::int32_t> levels) {
  for (auto& level : levels) level = std::abs(level);
  return levels;
}

Step Collapse() {
  return [](ProcedureData& d) {
    const auto expected = Collapsed(RecordLevels(d));
    CollapseAll(d);
    EXPECT_EQ(RecordLevels(d), expected);
    return std::string();
  };
}
Step Expand() {
  return [](ProcedureData& d) {
    const auto expected = Opened(RecordLevels(d));
    ExpandAll(d);
    EXPECT_EQ(RecordLevels(d), expected);
    return std::string();
  };
}
Step FindText(const char* text, bool exact, std::int32_t selected) {
  return [=](ProcedureData& d) {
    d.loc.FIND = Latin1FromUtf8(text);
    d.loc.EXACT = exact ? 1 : 0;
    std::int32_t expected = 0;  // the first row after the selected one whose record matches
    for (std::int32_t i = std::max(selected + 1, 1); i <= d.QPRC.Records() && expected == 0; ++i) {
      if (FindMatches(d.loc.FIND.View(), d.QPRC.At(i).TEXTO.View(), exact)) expected = i;
    }
    const auto r = Find(d, selected, ListPlace{374, 73});
    EXPECT_EQ(r.row, expected) << text;
    return std::to_string(static_cast<int>(r.outcome)) + "/" + std::to_string(r.row) + "/" + r.prompt;
  };
}
Step Jump(std::int32_t row) {
  return [=](ProcedureData& d) {
    const auto expectedLevels = Opened(RecordLevels(d));
    const std::int32_t found = JumpToText(d, row).row;
    EXPECT_EQ(RecordLevels(d), expectedLevels);
    // The text looked for ends in the buffer, found or not: the first record with it.
    std::int32_t expected = 0;
    for (std::int32_t i = 1; i <= d.QPRC.Records() && expected == 0; ++i) {
      if (d.QPRC.At(i).TEXTO == d.QPRC.Buffer().TEXTO) expected = i;
    }
    EXPECT_EQ(found, expected);
    return std::to_string(found);
  };
}
Step SelectProcedure(const char* name) {
  return [=](ProcedureData& d) {
    d.loc.PREVPROCESO = name;
    return std::to_string(SelectByProcedureName(d));
  };
}
// Changes made outside the tree's code: the view opening or closing a node, a text
// written into a record, a record written back, a node added.
Step ViewSetsOpen(std::int32_t position, bool open) {
  return [=](ProcedureData& d) {
    QueueListBinding<NodeRecord>(d.QPRC, &NoRow, &LevelOf).SetOpen(position, open);
    return std::string();
  };
}
// The menu's tree list opening or closing a node, which keeps the index in step.
Step ListSetsOpen(std::int32_t position, bool open) {
  return [=](ProcedureData& d) {
    SetTreeRowOpen(d, position, open);
    return std::string();
  };
}
Step WriteIcon(std::int32_t position, std::int32_t icon) {
  return [=](ProcedureData& d) {
    d.QPRC.MutableAt(position).ICONO = icon;
    return std::string();
  };
}
Step WriteIconEverywhere(std::int32_t icon) {
  return [=](ProcedureData& d) {
    for (std::int32_t i = 1; i <= d.QPRC.Records(); ++i) d.QPRC.MutableAt(i).ICONO = icon;
    return std::string();
  };
}
Step WriteText(std::int32_t position, const char* text) {
  return [=](ProcedureData& d) {
    d.QPRC.MutableAt(position).TEXTO = text;
    return std::string();
  };
}
Step PutLevel(std::int32_t position, std::int32_t level) {
  return [=](ProcedureData& d) {
    d.QPRC.Get(position);
    d.QPRC.Buffer().LEVEL = level;
    d.QPRC.Put();
    return std::string();
  };
}
Step AddNode(const char* text, std::int32_t level) {
  return [=](ProcedureData& d) {
    d.QPRC.Buffer() = NodeRecord{};
    d.QPRC.Buffer().TEXTO = text;
    d.QPRC.Buffer().LEVEL = level;
    d.QPRC.Add();
    return std::string();
  };
}
Step Finish() {
  return [](ProcedureData& d) {
    FinishNodes(d);
    return std::string();
  };
}

// Everything a step may have changed, as text.
std::string State(const ProcedureData& d) {
  std::string s;
  const auto record = [&](const NodeRecord& r) {
    s += std::string(r.TEXTO.View()) + "|" + std::to_string(r.LEVEL) + "|" + std::string(r.ORDEN.View()) + "|" +
         std::to_string(r.NORMALFG) + "," + std::to_string(r.NORMALBG) + "," + std::to_string(r.SELECTEDFG) + "," +
         std::to_string(r.SELECTEDBG) + "," + std::to_string(r.ICONO) + "|" + std::string(r.PROCEDIMIENTO.Clipped()) +
         "\n";
  };
  for (std::int32_t i = 1; i <= d.QPRC.Records(); ++i) record(d.QPRC.At(i));
  // The rows the tree list shows, read as the menu's display reads them.
  for (std::int32_t i = 1; i <= d.QPRC.Records(); ++i) {
    const TreeRow row = TreeRowOf(d, i);
    s += "row " + std::string(row.text) + "|" + std::to_string(row.level) + "|" + std::to_string(row.look.normalFg) +
         "," + std::to_string(row.look.normalBg) + "," + std::to_string(row.look.selectedFg) + "," +
         std::to_string(row.look.selectedBg) + "," + std::to_string(row.look.icon) + "\n";
  }
  s += "buffer ";
  record(d.QPRC.Buffer());
  s += "pointer " + std::to_string(d.QPRC.Pointer()) + " row " + std::to_string(d.loc.ROW) + "\n";
  for (std::int32_t i = 1; i <= d.QLIST.Records(); ++i) s += "list " + std::string(d.QLIST.At(i).TEXTO.View()) + "\n";
  s += "list buffer " + std::string(d.QLIST.Buffer().TEXTO.View()) + " at " + std::to_string(d.QLIST.Pointer());
  return s;
}

struct Sequence {
  const char* name;
  std::vector<Step> steps;
  // Whether the index is in step after each step, for the data that kept it.
  std::vector<bool> inStep;
};

class IndexAgainstRecords : public ::testing::TestWithParam<Sequence> {};

TEST_P(IndexAgainstRecords, EveryStepLeavesWhatAnIndexMadeAgainLeaves) {
  const auto& c = GetParam();
  ASSERT_EQ(c.steps.size(), c.inStep.size());
  ProcedureData indexed;
  ProcedureData plain;
  for (auto* d : {&indexed, &plain}) {
    for (const auto& r : Tree()) {
      d->QPRC.Buffer() = r;
      d->QPRC.Add();
    }
    FinishNodes(*d);
  }
  ASSERT_TRUE(indexed.nodeIndex.InStep(indexed.QPRC));
  ASSERT_NE(indexed.nodeIndex.SharedLook(), nullptr);  // its rows are read from the index
  plain.QPRC.MutableAt(1);                             // no entry changed, but its index is made again at the next walk
  ASSERT_FALSE(plain.nodeIndex.InStep(plain.QPRC));
  ASSERT_EQ(State(indexed), State(plain));

  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    EXPECT_EQ(c.steps[i](indexed), c.steps[i](plain));
    // Walks and Finish make the plain data's index again: put it out of use for the next.
    if (plain.nodeIndex.InStep(plain.QPRC)) plain.QPRC.MutableAt(1);
    EXPECT_EQ(indexed.nodeIndex.InStep(indexed.QPRC), c.inStep[i]);
    EXPECT_EQ(State(indexed), State(plain));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, IndexAgainstRecords,
    ::testing::Values(Sequence{"Walks",
                               {Collapse(),
                                FindText("cotiza", false, 0),
                                FindText("cotiza", false, 3),
                                FindText("COTIZA ", true, 0),
                                FindText("físico", false, 0),
                                FindText("nulo", false, 0),
                                FindText("WWW", false, 0),
                                Expand(),
                                Collapse(),
                                Jump(1),
                                Jump(3),
                                Jump(4),
                                Jump(6),
                                Jump(8),
                                Jump(10),
                                Jump(11),
                                Jump(99),
                                FindText("zzz", false, 5),
                                Collapse(),
                                SelectProcedure("qepc1:slcaatg"),
                                Collapse(),
                                SelectProcedure("nadie"),
                                Expand()},
                               std::vector<bool>(23, true)},
                      Sequence{"TheViewOpensANode",
                               {Collapse(), ViewSetsOpen(2, true), Collapse(), Expand(), Finish(), Collapse()},
                               {true, false, true, true, true, true}},
                      Sequence{"TheListOpensANode",
                               {Collapse(), ListSetsOpen(2, true), FindText("cotiza", false, 0), ListSetsOpen(1, false),
                                ListSetsOpen(0, true), ListSetsOpen(99, true), Expand(), ListSetsOpen(11, false),
                                Jump(3), ListSetsOpen(3, false)},
                               std::vector<bool>(10, true)},
                      Sequence{"AnIconWrittenIntoARecord",
                               {WriteIcon(4, 7), Collapse(), ListSetsOpen(2, false), Expand(), Finish(), Collapse(),
                                WriteIcon(4, 0), Expand(), Finish(), Collapse()},
                               {false, true, true, true, true, true, false, true, true, true}},
                      Sequence{"EveryNodeWithAnIcon",
                               {WriteIconEverywhere(5), Collapse(), ListSetsOpen(2, true), Finish(), Expand()},
                               {false, true, true, true, true}},
                      Sequence{"ATextWrittenIntoARecord",
                               {WriteText(5, "Cotizaciones"), FindText("cotizaciones", true, 3), Jump(3), Finish(),
                                Jump(3), WriteText(3, "Nuevo"), FindText("nuevo", false, 0), Jump(3)},
                               {false, true, true, true, true, false, true, true}},
                      Sequence{"ALevelPutBack",
                               {Expand(), PutLevel(1, -1), Expand(), Finish(), PutLevel(3, 9), Collapse()},
                               {true, false, true, true, false, true}},
                      Sequence{"ANodeAdded",
                               {AddNode("Cotiza", -2), Collapse(), FindText("cotiza", true, 7), Jump(3), Finish(),
                                FindText("cotiza", true, 7), Collapse()},
                               {false, true, true, true, true, true, true}}),
    [](const auto& test) { return std::string(test.param.name); });

// What the finished tree's index holds.
TEST(NodeIndex, HoldsEachNodesLevelAndTextNumberAndEachTextOnce) {
  ProcedureData data;
  for (const auto& r : Tree()) {
    data.QPRC.Buffer() = r;
    data.QPRC.Add();
  }
  FinishNodes(data);
  ASSERT_TRUE(data.nodeIndex.InStep(data.QPRC));
  EXPECT_EQ(data.nodeIndex.Nodes(), Tree().size());
  EXPECT_EQ(data.nodeIndex.Text(3), "Cotizaciones");
  EXPECT_EQ(data.nodeIndex.TextNumber(3), data.nodeIndex.TextNumber(6));
  EXPECT_NE(data.nodeIndex.TextNumber(8), data.nodeIndex.TextNumber(9));  // apart past the zero byte
  EXPECT_EQ(data.nodeIndex.Level(5), 2);                                  // a level 0 is made 2
  EXPECT_EQ(data.nodeIndex.TextOf("Cotiza"), data.nodeIndex.TextNumber(7));
  EXPECT_EQ(data.nodeIndex.TextOf("Cotizaciones   "), NodeIndex::kNoText);  // texts kept without blanks
  EXPECT_EQ(data.nodeIndex.TextOf("nadie"), NodeIndex::kNoText);
  // Each distinct text once, in the order first seen.
  EXPECT_EQ(data.nodeIndex.DistinctCount(), Tree().size() - 1);
  // Every node looks as the build makes it.
  const NodeIndex::Look built{kNodeNormalFg, kNodeNormalBg, kNodeSelectedFg, kNodeSelectedBg, 0};
  ASSERT_NE(data.nodeIndex.SharedLook(), nullptr);
  EXPECT_EQ(*data.nodeIndex.SharedLook(), built);
  // One node with an icon of its own: the nodes no longer look alike, made by the build
  // or from the records.
  data.QPRC.MutableAt(14).ICONO = 3;
  FinishNodes(data);
  EXPECT_EQ(data.nodeIndex.SharedLook(), nullptr);
  data.nodeIndex.Make(data.QPRC);
  EXPECT_EQ(data.nodeIndex.SharedLook(), nullptr);
  data.QPRC.MutableAt(14).ICONO = 0;
  data.nodeIndex.Make(data.QPRC);
  ASSERT_NE(data.nodeIndex.SharedLook(), nullptr);
  EXPECT_EQ(*data.nodeIndex.SharedLook(), built);
}

}  // namespace
}  // namespace kw::tree
