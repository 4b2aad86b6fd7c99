// The menu's texts as a host reads them from libkwomd: the nodes against the catalogue
// the tree is built from, the parent of each node as the tree hangs it, the nodes that
// start a procedure, the names of the menu window's controls, and the copies' bounds.
#include "kwomd/menu_texts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "menu/menu_window.hpp"
#include "tree/catalogue.hpp"

namespace {

// The whole text, or "<none>" for -1; checks that the length returned is the text's.
std::string NodeText(int node) {
  char buffer[KWOMD_MENU_TEXT_SIZE];
  const int n = KWOMD_MenuNodeText(node, buffer, sizeof buffer);
  if (n < 0) return "<none>";
  EXPECT_EQ(static_cast<std::size_t>(n), std::string(buffer).size()) << node;
  return buffer;
}

std::string NodeProcedure(int node) {
  char buffer[KWOMD_MENU_PROCEDURE_SIZE];
  return KWOMD_MenuNodeProcedure(node, buffer, sizeof buffer) < 0 ? "<none>" : buffer;
}

std::string ControlName(const char* label) {
  char buffer[64];
  return KWOMD_MenuControlName(label, buffer, sizeof buffer) < 0 ? "<none>" : buffer;
}

std::vector<int> NodesOf(const char* procedure) {
  std::vector<int> nodes;
  for (int n = 0; (n = KWOMD_MenuProcedureNode(procedure, n)) > 0;) nodes.push_back(n);
  return nodes;
}

// Every entry of both catalogues, numbered as the API numbers them.
std::vector<kw::tree::CatalogueEntry> Entries() {
  std::vector<kw::tree::CatalogueEntry> all;
  for (const auto catalogue : {kw::tree::InventoryCatalogue(), kw::tree::HelpCatalogue()}) {
    all.insert(all.end(), catalogue.begin(), catalogue.end());
  }
  return all;
}

TEST(MenuTexts, NodesAreTheCataloguesEntriesInTheirOrder) {
  const auto entries = Entries();
  ASSERT_EQ(KWOMD_MenuNodeCount(), static_cast<int>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int node = static_cast<int>(i) + 1;
    EXPECT_EQ(NodeText(node), entries[i].text.Clipped()) << node;
    EXPECT_EQ(NodeProcedure(node), entries[i].procedure.Clipped()) << node;
  }
  // The two subtrees' roots, and Latin-1 as the module holds it.
  EXPECT_EQ(NodeText(1), "Sistema de Inventarios");
  EXPECT_EQ(NodeText(static_cast<int>(kw::tree::InventoryCatalogue().size()) + 1), "Ayuda");
  EXPECT_EQ(NodeText(5), "Importaci\xF3n de Movimiento");
  EXPECT_EQ(NodeProcedure(4), "KWOC1:BRWMVI");
  for (const int none : {0, -1, KWOMD_MenuNodeCount() + 1}) {
    char buffer[8] = "kept";
    EXPECT_EQ(KWOMD_MenuNodeText(none, buffer, sizeof buffer), -1) << none;
    EXPECT_STREQ(buffer, "") << none;
    EXPECT_EQ(KWOMD_MenuNodeProcedure(none, buffer, sizeof buffer), -1) << none;
    EXPECT_EQ(KWOMD_MenuNodeParent(none), -1) << none;
  }
}

TEST(MenuTexts, ParentIsTheNearestNodeBeforeOfALowerLevel) {
  struct Case {
    int node;
    int parent;
  };
  // A leaf under its group, a group under the root, the roots, a level skipped (15 is of
  // level 4 under 14 of level 2), the deepest, and the help subtree, whose root hangs
  // under nothing of the inventory's.
  for (const auto [node, parent] : {Case{4, 3}, Case{3, 1}, Case{2, 1}, Case{1, 0}, Case{15, 14}, Case{18, 14},
                                    Case{30, 27}, Case{27, 26}, Case{31, 26}, Case{89, 0}, Case{92, 89}}) {
    EXPECT_EQ(KWOMD_MenuNodeParent(node), parent) << node;
  }
  // And for every node: of a lower level, with nothing between of a lower level still.
  const auto entries = Entries();
  const auto depth = [&](int node) { return std::abs(entries[static_cast<std::size_t>(node) - 1].level); };
  for (int node = 1; node <= KWOMD_MenuNodeCount(); ++node) {
    const int parent = KWOMD_MenuNodeParent(node);
    if (depth(node) == 1) {
      EXPECT_EQ(parent, 0) << node;
      continue;
    }
    ASSERT_GT(parent, 0) << node;
    ASSERT_LT(parent, node);
    EXPECT_LT(depth(parent), depth(node)) << node;
    for (int between = parent + 1; between < node; ++between) EXPECT_GE(depth(between), depth(node)) << node;
  }
}

TEST(MenuTexts, ProcedureNodesAreEveryNodeThatStartsIt) {
  struct Case {
    const char* procedure;
    std::vector<int> nodes;
  };
  const Case cases[] = {
      {"Kwoc1:BrwMVI", {4}},
      {"kwoc1:brwmvi  ", {4}},          // any case, trailing blanks cut
      {"Qepc1:SlcAATg", {28, 29, 30}},  // three nodes share it
      {"Yog:GenAyuda", {92}},           // in the help subtree
      {"Inventarios", {1}},
      {"Kwoc1:BrwMV", {}},  // a name's beginning is not the name
      {" Kwoc1:BrwMVI", {}},
      {"NOEXISTE", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(NodesOf(c.procedure), c.nodes) << c.procedure;

  EXPECT_EQ(KWOMD_MenuProcedureNode(nullptr, 0), 0);
  EXPECT_EQ(KWOMD_MenuProcedureNode("Kwoc1:BrwMVI", -5), 4);
  EXPECT_EQ(KWOMD_MenuProcedureNode("Kwoc1:BrwMVI", 4), 0);
  EXPECT_EQ(KWOMD_MenuProcedureNode("Inventarios", KWOMD_MenuNodeCount()), 0);
  EXPECT_EQ(KWOMD_MenuProcedureNode("Inventarios", 2147483647), 0);
  // Every node is found by the procedure it holds, written in small letters.
  for (int node = 1; node <= KWOMD_MenuNodeCount(); ++node) {
    std::string lower = NodeProcedure(node);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(KWOMD_MenuProcedureNode(lower.c_str(), node - 1), node) << lower;
  }
}

TEST(MenuTexts, TextsAreCopiedAsSnprintfCopies) {
  const std::string whole = "Movimiento de Inventarios";
  const int length = static_cast<int>(whole.size());
  EXPECT_EQ(KWOMD_MenuNodeText(4, nullptr, 0), length);
  char small[5] = "xxxx";
  EXPECT_EQ(KWOMD_MenuNodeText(4, small, 1), length);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(KWOMD_MenuNodeText(4, small, sizeof small), length);
  EXPECT_STREQ(small, "Movi");
  std::string exact(whole.size() + 1, '#');
  EXPECT_EQ(KWOMD_MenuNodeText(4, exact.data(), exact.size()), length);
  EXPECT_EQ(exact, whole + '\0');
  char name[6] = "xxxxx";
  EXPECT_EQ(KWOMD_MenuControlName("?Button1", name, sizeof name), 21);
  EXPECT_STREQ(name, "Defin");
  EXPECT_EQ(KWOMD_MenuControlName("?Button1", nullptr, 0), 21);
}

TEST(MenuTexts, ControlsAreNamedAsAPersonKnowsThem) {
  struct Case {
    const char* label;
    const char* name;
  };
  const Case cases[] = {
      {"?Button1", "Definidos por Usuario"},   // its drawn text
      {"?button7", "Expandir Todo"},           // the access key's mark is not read; any case
      {"?Button4", "Ocultar el men\xFA"},      // an icon: what it tells a screen reader
      {"?List1", "Nombre del Procedimiento"},  // no text: its tip
      {"?LOC:EXACT", "Exactamente"},           // its text, not its tip
      {"?loc:find", "Buscar"},
      {"?Tab1", "B\xFAsqueda"},
      {"?Button99", "<none>"},
      {"Button1", "<none>"},
      {"", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(ControlName(c.label), c.name) << c.label;
  char buffer[4] = "xyz";
  EXPECT_EQ(KWOMD_MenuControlName(nullptr, buffer, sizeof buffer), -1);
  EXPECT_STREQ(buffer, "");
  // Every control of the window has a name a person can read, without the mark.
  for (const auto& control : kw::menu::MenuWindowResource().controls) {
    const std::string label(control.label);
    const std::string name = ControlName(label.c_str());
    EXPECT_NE(name, "<none>") << label;
    EXPECT_FALSE(name.empty()) << label;
    EXPECT_EQ(name.find('&'), std::string::npos) << label;
  }
}

}  // namespace
