// The node index against the records: every walk that reads the index must leave the
// queues, the buffers and its answers as the same walk over the records leaves them, and
// a change to the queue made by anyone else must keep the index out of use until the
// tree is finished again.
#include "tree/node_index.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/bindings.hpp"
#include "runtime/latin1.hpp"
#include "tree/navigation.hpp"
#include "tree/tree_builder.hpp"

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
      {"Sistema de Inventarios", -1, ""},      {"Procesamiento", 2, ""},
      {"Cotizaciones", 3, "KWOC1:BRWCTZV"},    {"", 3, "KWOC1:BLANK"},
      {"Consultas", 0, ""},                    {"Cotizaciones", 4, "QEPC1:SLCAATG"},
      {"Cotiza", 3, "QEPC1:SLCAATG"},          {std::string("Nulo\0uno", 8), 2, ""},
      {std::string("Nulo\0dos", 8), 3, ""},    {wide, 2, "KWOC1:ANCHO"},
      {wide.substr(0, 99), -3, ""},            {Latin1FromUtf8("Inventario Físico"), -3, "QEPC1:FIS"},
      {"Ayuda", -1, ""},                       {"Ayuda del Sistema", 2, "YOG:BRWTHY"},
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

Step Collapse() {
  return [](ProcedureData& d) {
    CollapseAll(d);
    return std::string();
  };
}
Step Expand() {
  return [](ProcedureData& d) {
    ExpandAll(d);
    return std::string();
  };
}
Step FindText(const char* text, bool exact, std::int32_t selected) {
  return [=](ProcedureData& d) {
    d.loc.FIND = Latin1FromUtf8(text);
    d.loc.EXACT = exact ? 1 : 0;
    const auto r = Find(d, selected, ListPlace{374, 73});
    return std::to_string(static_cast<int>(r.outcome)) + "/" + std::to_string(r.row) + "/" + r.prompt;
  };
}
Step Jump(std::int32_t row) {
  return [=](ProcedureData& d) { return std::to_string(JumpToText(d, row).row); };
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
         std::to_string(r.SELECTEDBG) + "|" + std::string(r.PROCEDIMIENTO.Clipped()) + "\n";
  };
  for (std::int32_t i = 1; i <= d.QPRC.Records(); ++i) record(d.QPRC.At(i));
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

TEST_P(IndexAgainstRecords, EveryStepLeavesWhatTheWalkOverTheRecordsLeaves) {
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
  plain.QPRC.MutableAt(1);  // no entry changed, but the index is out of use from here on
  ASSERT_FALSE(plain.nodeIndex.InStep(plain.QPRC));
  ASSERT_EQ(State(indexed), State(plain));

  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    EXPECT_EQ(c.steps[i](indexed), c.steps[i](plain));
    // A Finish step makes the plain data's index again: keep it out of use.
    if (plain.nodeIndex.InStep(plain.QPRC)) plain.QPRC.MutableAt(1);
    EXPECT_EQ(indexed.nodeIndex.InStep(indexed.QPRC), c.inStep[i]);
    EXPECT_EQ(State(indexed), State(plain));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, IndexAgainstRecords,
    ::testing::Values(
        Sequence{"Walks",
                 {Collapse(), FindText("cotiza", false, 0), FindText("cotiza", false, 3), FindText("COTIZA ", true, 0),
                  FindText("físico", false, 0), FindText("nulo", false, 0), FindText("WWW", false, 0), Expand(),
                  Collapse(), Jump(1), Jump(3), Jump(4), Jump(6), Jump(8), Jump(10), Jump(11), Jump(99), FindText("zzz", false, 5), Collapse(),
                  SelectProcedure("qepc1:slcaatg"), Collapse(), SelectProcedure("nadie"), Expand()},
                 std::vector<bool>(23, true)},
        Sequence{"TheViewOpensANode",
                 {Collapse(), ViewSetsOpen(2, true), Collapse(), Expand(), Finish(), Collapse()},
                 {true, false, false, false, true, true}},
        Sequence{"ATextWrittenIntoARecord",
                 {WriteText(5, "Cotizaciones"), FindText("cotizaciones", true, 3), Jump(3), Finish(), Jump(3),
                  WriteText(3, "Nuevo"), FindText("nuevo", false, 0), Jump(3)},
                 {false, false, false, true, true, false, false, false}},
        Sequence{"ALevelPutBack",
                 {Expand(), PutLevel(1, -1), Expand(), Finish(), PutLevel(3, 9), Collapse()},
                 {true, false, false, true, false, false}},
        Sequence{"ANodeAdded",
                 {AddNode("Cotiza", -2), Collapse(), FindText("cotiza", true, 7), Jump(3), Finish(),
                  FindText("cotiza", true, 7), Collapse()},
                 {false, false, false, false, true, true, true}}),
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
  EXPECT_EQ(data.nodeIndex.Level(5), 2);  // a level 0 is made 2
  EXPECT_EQ(data.nodeIndex.TextOf("Cotiza"), data.nodeIndex.TextNumber(7));
  EXPECT_EQ(data.nodeIndex.TextOf("Cotizaciones   "), NodeIndex::kNoText);  // texts kept without blanks
  EXPECT_EQ(data.nodeIndex.TextOf("nadie"), NodeIndex::kNoText);
  // Each distinct text once, in the order first seen.
  EXPECT_EQ(data.nodeIndex.DistinctCount(), Tree().size() - 1);
}

}  // namespace
}  // namespace kw::tree
