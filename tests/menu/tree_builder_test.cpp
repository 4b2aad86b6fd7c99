// The tree as the menu shows it once it has opened: which catalogue entries became
// nodes under the "HABILITAR" switch and the user's rights, their positions, colours
// and levels, and the sorted list of their texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "menu_driver.hpp"
#include "runtime/latin1.hpp"
#include "tree/tree_builder.hpp"
#include "usercontext/globals.hpp"

namespace kw::testing {
namespace {

using usercontext::StandInAnswers;

// vsv is what the "HABILITAR" switch answers and spr the rights mode. nodes counts the rows of the
// tree, texts the distinct texts among them, so texts is smaller wherever nodes share a text.
struct CountCase {
  const char* vsv;
  const char* spr;
  std::set<std::string> refused;  // help procedures O_VERIFI refuses
  std::size_t nodes;
  std::size_t texts;
};

class TreeCounts : public MenuTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(TreeCounts, NodesAndTexts) {
  const auto& c = GetParam();
  StandInAnswers answers;
  answers.vsv = c.vsv;
  answers.spr = c.spr;
  for (const auto& name : c.refused) answers.verifyByProcedure[name] = 0;
  menu.SetAnswers(answers);
  menu.Open();
  EXPECT_EQ(menu.Nodes().size(), c.nodes);
  EXPECT_EQ(menu.Texts().size(), c.texts);
}

// The switch adds three nodes with new texts: 88 and 75 become 91 and 78. Refusing all four help
// nodes takes 88 to 84 but the texts only to 72, because "Registro" also occurs in the inventory
// part; for the same reason the last row loses a node and no text. " 12" is on, since leading
// blanks are skipped, and 257 keeps a low byte of 1.
INSTANTIATE_TEST_SUITE_P(
    BySwitchAndRights, TreeCounts,
    ::testing::Values(CountCase{"0", "", {}, 88, 75}, CountCase{"", "", {}, 88, 75}, CountCase{"1", "", {}, 91, 78},
                      CountCase{" 12", "", {}, 91, 78}, CountCase{"abc", "", {}, 88, 75},
                      // Only the low eight bits of the number count: 256 is 0.
                      CountCase{"256", "", {}, 88, 75}, CountCase{"257", "", {}, 91, 78},
                      // Rights apply only for the mode "1", read from its first character.
                      CountCase{"0", "1", {"AYUDASDELSISTEMA", "YOG:BRWTHY", "YOG:TREEAYUDA", "YOG:GENAYUDA"}, 84, 72},
                      CountCase{"0", "1X", {"YOG:GENAYUDA"}, 87, 74},
                      CountCase{"0", "2", {"AYUDASDELSISTEMA", "YOG:BRWTHY"}, 88, 75},
                      CountCase{"0", " 1", {"AYUDASDELSISTEMA", "YOG:BRWTHY"}, 88, 75},
                      CountCase{"1", "1", {"YOG:BRWTHY"}, 90, 78}),
    [](const auto& test) { return "Switch" + CaseWord(test.param.vsv) + "Rights" + CaseWord(test.param.spr); });

TEST_F(MenuTest, SwitchIsReadOnceWithItsArguments) {
  menu.Open();
  const auto calls = menu.Siblings().CallsOf("LEERVSV");
  ASSERT_EQ(calls.size(), 1u);
  const auto& args = calls[0].args;
  ASSERT_EQ(args.size(), 5u);  // the last two left out
  EXPECT_EQ(std::get<std::string>(args[0]), "HABILITAR");
  EXPECT_EQ(std::get<std::int64_t>(args[1]), 0);
  EXPECT_EQ(std::get<std::string>(args[2]), "Habilitar Opciones de la MUR");
  EXPECT_EQ(std::get<std::string>(args[3]), "Numerica");
  EXPECT_EQ(std::get<std::string>(args[4]), "0");
}

// The mode "1" is what brings on the four extra checks; they follow the order in which the nodes
// stand in the tree.
TEST_F(MenuTest, HelpRightsAskedFourTimesInOrderNeverForInventory) {
  QOR::USUARIO.Set("ana");
  QOR::APLICACION.Set("INV");
  StandInAnswers answers;
  answers.spr = "1";
  menu.SetAnswers(answers);
  menu.Open();
  const auto calls = menu.Siblings().CallsOf("O_VERIFI");
  ASSERT_EQ(calls.size(), 5u);  // the menu's own right, then the four help nodes
  EXPECT_EQ(TextArg(calls[0], 2), "Kwomd:TreeApp");
  const char* expected[] = {"AYUDASDELSISTEMA", "YOG:BRWTHY", "YOG:TREEAYUDA", "YOG:GENAYUDA"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(std::get<std::string>(calls[i + 1].args[2]), expected[i]);
    EXPECT_EQ(TextArg(calls[i + 1], 0), "ana");
    EXPECT_EQ(TextArg(calls[i + 1], 1), "INV");
  }
}

TEST_F(MenuTest, WithoutRightsModeNoHelpRightIsAsked) {
  menu.Open();
  EXPECT_EQ(menu.Siblings().CallsOf("O_VERIFI").size(), 1u);
  EXPECT_EQ(menu.Nodes().size(), 88u);
}

// The switch gives 91 nodes and the one refusal leaves 90. ORDEN must still run without a gap,
// from "001" to "090", so it numbers the nodes that were kept and not the catalogue entries.
TEST_F(MenuTest, EveryNodeFinished) {
  StandInAnswers answers;
  answers.vsv = "1";
  answers.spr = "1";
  answers.verifyByProcedure["YOG:BRWTHY"] = 0;  // a gap in the help subtree
  menu.SetAnswers(answers);
  menu.Open();
  const auto nodes = menu.Nodes();
  ASSERT_EQ(nodes.size(), 90u);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto& n = nodes[i];
    SCOPED_TRACE(Utf8FromLatin1(n.TEXTO.Str()));
    char orden[24];
    std::snprintf(orden, sizeof orden, "%03zu", i + 1);
    EXPECT_EQ(n.ORDEN.View(), orden);
    EXPECT_EQ(n.NORMALFG, 0);
    EXPECT_EQ(n.NORMALBG, -1);
    EXPECT_EQ(n.SELECTEDFG, 0xFFFFFF);
    EXPECT_EQ(n.SELECTEDBG, 0x2FAAFB);
    EXPECT_EQ(n.ICONO, 0);
    EXPECT_EQ(n.BOTON, 0);
    // Just non-zero here: the sign depends on whether the node is collapsed, which
    // CollapsedAfterOpening checks.
    EXPECT_NE(n.LEVEL, 0);
    EXPECT_EQ(n.PROCEDIMIENTO.Str(), Upper(n.PROCEDIMIENTO.Str()));
    // With the switch on the inventory part fills indexes 0 to 86 (91 less the four help nodes),
    // so the help root stands at 87. The refused "Registro" would have been next, hence "Buscar
    // Ayuda sobre..." at 88.
    const bool help = i >= 87;
    EXPECT_EQ(n.MODULO.Str(), help ? "Ayuda" : "Inventarios");
    EXPECT_EQ(n.PROCESO.Str(), help ? "MO" : "Kwomd");
  }
  EXPECT_EQ(nodes.front().TEXTO.Str(), "Sistema de Inventarios");
  EXPECT_EQ(nodes[87].TEXTO.Str(), "Ayuda");
  EXPECT_EQ(nodes[88].TEXTO.Str(), "Buscar Ayuda sobre...");
}

TEST(TreeBuilder, SwitchChoosesTheArticlesNodeAndTheExtraEntries) {
  struct Case {
    const char* vsv;
    const char* articles;
    bool extras;
  };
  for (const auto& c : {Case{"0", "QEPC1:BRWART", false}, Case{"1", "QEPC1:BRWARTMUR", true}}) {
    SCOPED_TRACE(c.vsv);
    // A plain TEST has no fixture, so each round clears the globals and builds a driver of its
    // own.
    usercontext::ClearGlobals();
    MenuDriver driver;
    StandInAnswers answers;
    answers.vsv = c.vsv;
    driver.SetAnswers(answers);
    driver.Open();
    const auto nodes = driver.Nodes();
    // Collects every node with this text, so the comparison also shows that the two article
    // procedures replace each other and do not appear together.
    std::vector<std::string> articles;
    for (const auto& n : nodes) {
      if (n.TEXTO == L1("Artículos")) articles.push_back(n.PROCEDIMIENTO.Str());
    }
    EXPECT_EQ(articles, std::vector<std::string>{c.articles});
    const auto lotes = driver.RowOf(L1("Lotes por Artículo"));
    EXPECT_EQ(lotes != 0, c.extras);
    if (c.extras) {
      // RowOf counts from 1 and gives 0 for no match, while nodes is indexed from 0. For row r,
      // index r - 2 is the node above and index r the node below; registro - 3 and registro - 2
      // are the two nodes just above "Registro".
      EXPECT_EQ(nodes[static_cast<std::size_t>(lotes - 2)].TEXTO.Str(), "Unidades de Empaque");
      EXPECT_EQ(nodes[static_cast<std::size_t>(lotes)].TEXTO.Str(), L1("Definición de Listas de Precios"));
      const auto registro = driver.RowOf("Registro");
      EXPECT_EQ(nodes[static_cast<std::size_t>(registro - 3)].TEXTO.Str(), L1("Existencias de Artículo por Lote"));
      EXPECT_EQ(nodes[static_cast<std::size_t>(registro - 2)].TEXTO.Str(), "BRPT");
    }
    driver.Close();
  }
}

TEST_F(MenuTest, TextListHoldsEachTextOnceInByteOrder) {
  StandInAnswers answers;
  answers.vsv = "1";
  menu.SetAnswers(answers);
  menu.Open();
  const auto texts = menu.Texts();
  // The bytes are compared as unsigned because plain char may be signed: the Latin-1 "í" (0xED)
  // would then be negative and sort before "i" (0x69).
  const auto byteLess = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char l, char r) {
      return static_cast<unsigned char>(l) < static_cast<unsigned char>(r);
    });
  };
  std::vector<std::string> distinct;
  for (const auto& n : menu.Nodes()) {
    if (std::find(distinct.begin(), distinct.end(), n.TEXTO.Str()) == distinct.end()) distinct.push_back(n.TEXTO.Str());
  }
  std::sort(distinct.begin(), distinct.end(), byteLess);
  EXPECT_EQ(texts, distinct);
  const auto at = [&](std::string_view t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
  // Byte order puts capitals first: "R" (0x52) comes before "a" (0x61), where a dictionary would
  // place "Balance" ahead.
  EXPECT_LT(at("BRPT"), at("Balance de Articulos"));
  // An accented letter is a byte above every ASCII one.
  EXPECT_LT(at("Por Articulo"), at(L1("Por Artículos")));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Tablas de Referencia"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Movimiento de Inventarios"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Registro"), 1);
}

TEST_F(MenuTest, CollapsedAfterOpening) {
  menu.Open();
  const auto nodes = menu.Nodes();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto depth = std::abs(nodes[i].LEVEL);
    // A node has children when the next row lies deeper; the last row has no next and counts as a
    // leaf. The depth is the absolute level, and the minus sign marks a collapsed parent, so
    // leaves stay positive.
    const bool hasChildren = i + 1 < nodes.size() && std::abs(nodes[i + 1].LEVEL) > depth;
    EXPECT_EQ(nodes[i].LEVEL, hasChildren ? -depth : depth) << Utf8FromLatin1(nodes[i].TEXTO.Str());
  }
  EXPECT_EQ(nodes[0].LEVEL, -1);
  EXPECT_EQ(nodes[static_cast<std::size_t>(menu.RowOf("Ayuda") - 1)].LEVEL, -1);
  EXPECT_EQ(nodes[static_cast<std::size_t>(menu.RowOf("Consultas") - 1)].LEVEL, -2);
  EXPECT_EQ(nodes[static_cast<std::size_t>(menu.RowOf("De Agrupaciones") - 1)].LEVEL, -4);
  EXPECT_EQ(menu.Locals().ROW, 1);
  EXPECT_EQ(menu.Selected(), 0);
}

// The level alone places a node: a leaf of level 2 hangs below the nearest level 1 above it. With
// "Ayuda" refused that is the inventory root, so the three leaves follow the last inventory node
// at indexes 84 to 86.
TEST_F(MenuTest, RefusedHelpRootLeavesItsLeavesUnderTheInventoryRoot) {
  StandInAnswers answers;
  answers.spr = "1";
  answers.verifyByProcedure["AYUDASDELSISTEMA"] = 0;
  menu.SetAnswers(answers);
  menu.Open();
  const auto nodes = menu.Nodes();
  ASSERT_EQ(nodes.size(), 87u);
  EXPECT_EQ(menu.RowOf("Ayuda"), 0);
  EXPECT_EQ(nodes[83].TEXTO.Str(), L1("Instalación de Archivos"));
  const char* leaves[] = {"Registro", "Buscar Ayuda sobre...", "Generar Ayuda sobre..."};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& n = nodes[84 + i];
    EXPECT_EQ(n.TEXTO.Str(), leaves[i]);
    EXPECT_EQ(n.LEVEL, 2);  // positive, hidden below the collapsed root
    EXPECT_EQ(n.MODULO.Str(), "Ayuda");
  }
  EXPECT_EQ(nodes[0].LEVEL, -1);
}

TEST(WholeNumber, ReadsTheSwitch) {
  struct Case {
    const char* text;
    std::int64_t value;
  };
  // Leading blanks and a sign are accepted, and reading stops at the first character that is not a
  // digit: "12ab" gives 12, "x1" gives 0.
  for (const auto& c : {Case{"", 0}, Case{"0", 0}, Case{"1", 1}, Case{"  42", 42}, Case{"-3", -3}, Case{"+7", 7},
                        Case{"12ab", 12}, Case{"x1", 0}}) {
    EXPECT_EQ(tree::WholeNumber(c.text), c.value) << c.text;
  }
  // This number lies far beyond the range of std::int64_t; the result must merely stay positive,
  // so its exact value is left open.
  EXPECT_GT(tree::WholeNumber("99999999999999999999999999"), 0);  // no overflow
}

}  // namespace
}  // namespace kw::testing
