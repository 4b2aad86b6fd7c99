// The catalogue as the tree it stands for. Its rows themselves, text, level, procedure
// and order, are pinned by the golden traces' snapshots of the built tree (with the
// switch at 0 and at 1, tests/scenario/cases); here the properties that a wrong row
// anywhere would break.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tree/catalogue.hpp"
#include "tree/procedure_data.hpp"

namespace {

using kw::tree::CatalogueEntry;
using kw::tree::Condition;

struct Subtree {
  const char* name;
  std::span<const CatalogueEntry> entries;
};

std::vector<Subtree> Subtrees() {
  return {{"inventory", kw::tree::InventoryCatalogue()}, {"help", kw::tree::HelpCatalogue()}};
}

int Depth(const CatalogueEntry& e) { return std::abs(e.level); }

// Whether entry i has children: the next entry is one level deeper.
bool IsBranch(std::span<const CatalogueEntry> entries, std::size_t i) {
  return i + 1 < entries.size() && Depth(entries[i + 1]) > Depth(entries[i]);
}

// The index of entry i's parent: the nearest entry before it one level up.
std::size_t ParentOf(std::span<const CatalogueEntry> entries, std::size_t i) {
  std::size_t p = i;
  while (p > 0 && Depth(entries[--p]) >= Depth(entries[i])) {
  }
  return p;
}

// One root first, drawn closed (level -1); below it every entry at level 2 or deeper,
// so each one's parent (the nearest entry before it that is less deep) is there and
// comes before it. A step down is one level, but for the one the menu has always had.
TEST(Catalogue, EachSubtreeIsOneRootAndStepsDownAreOneLevel) {
  const std::set<std::pair<std::string, std::string>> kLongSteps = {{"Consultas", "General"}};
  for (const auto& [name, entries] : Subtrees()) {
    SCOPED_TRACE(name);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, -1);
    for (std::size_t i = 1; i < entries.size(); ++i) {
      SCOPED_TRACE(entries[i].text.Str());
      EXPECT_GE(entries[i].level, 2) << "only the root is at level 1 or drawn closed";
      if (Depth(entries[i]) > Depth(entries[i - 1]) + 1) {
        EXPECT_TRUE(kLongSteps.contains({entries[i - 1].text.Str(), entries[i].text.Str()}))
            << "two levels down from " << entries[i - 1].text.Str();
      }
    }
  }
}

// A branch is a label ("?Consultas", or the root's own name) and starts nothing; a leaf
// names what accepting it starts. A branch with a leaf's name, or a leaf with a label
// that no row of the launch tables knows, is a row at the wrong level.
TEST(Catalogue, BranchesAreLabelsOrTheRoot) {
  for (const auto& [name, entries] : Subtrees()) {
    SCOPED_TRACE(name);
    for (std::size_t i = 1; i < entries.size(); ++i) {
      if (IsBranch(entries, i)) {
        EXPECT_EQ(entries[i].procedure.Clipped().substr(0, 1), "?") << entries[i].text.Str();
      }
    }
  }
}

// Branch labels name one branch each, so that a jump or a rights answer by label finds
// the branch meant.
TEST(Catalogue, BranchLabelsAreUnique) {
  std::set<std::string> labels;
  for (const auto& [name, entries] : Subtrees()) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (IsBranch(entries, i)) {
        EXPECT_TRUE(labels.insert(entries[i].procedure.Str()).second) << entries[i].procedure.Str();
      }
    }
  }
}

// Entries shown together under one parent read differently: the user tells them apart
// by their text alone. The same text is allowed only where the switch shows one of them.
TEST(Catalogue, SiblingsShownTogetherHaveDifferentTexts) {
  for (const auto& [name, entries] : Subtrees()) {
    for (const std::uint8_t enableMur : {std::uint8_t{0}, std::uint8_t{1}}) {
      SCOPED_TRACE(std::string(name) + ", switch " + std::to_string(enableMur));
      std::set<std::pair<std::size_t, std::string>> seen;  // (parent, text)
      for (std::size_t i = 1; i < entries.size(); ++i) {
        if (!entries[i].Holds(enableMur)) continue;
        EXPECT_TRUE(seen.insert({ParentOf(entries, i), entries[i].text.Str()}).second) << entries[i].text.Str();
      }
    }
  }
}

// With the switch at either value, every entry shown has its parent shown, and a
// branch shown keeps a child: the switch never leaves an orphan or an empty branch.
TEST(Catalogue, EitherSwitchValueLeavesAWholeTree) {
  for (const auto& [name, entries] : Subtrees()) {
    for (const std::uint8_t enableMur : {std::uint8_t{0}, std::uint8_t{1}}) {
      SCOPED_TRACE(std::string(name) + ", switch " + std::to_string(enableMur));
      for (std::size_t i = 1; i < entries.size(); ++i) {
        if (!entries[i].Holds(enableMur)) continue;
        EXPECT_TRUE(entries[ParentOf(entries, i)].Holds(enableMur)) << entries[i].text.Str();
        if (!IsBranch(entries, i)) continue;
        bool child = false;
        for (std::size_t c = i + 1; c < entries.size() && Depth(entries[c]) > Depth(entries[i]); ++c) {
          child = child || (Depth(entries[c]) == Depth(entries[i]) + 1 && entries[c].Holds(enableMur));
        }
        EXPECT_TRUE(child) << entries[i].text.Str() << " shows without a child";
      }
    }
  }
  for (const auto& entry : kw::tree::HelpCatalogue()) EXPECT_EQ(entry.condition, Condition::Always);
}

// Texts: Latin-1 as the user reads them, whole in the node and in the drop-down list.
// A character the conversion from the source could not hold comes out as '?'.
TEST(Catalogue, TextsArePrintableLatin1AndFitTheirRecords) {
  constexpr std::size_t kNodeText = decltype(kw::tree::NodeRecord::TEXTO)::kWidth;
  constexpr std::size_t kListText = decltype(kw::tree::TextRecord::TEXTO)::kCapacity;
  for (const auto& [name, entries] : Subtrees()) {
    for (const auto& entry : entries) {
      const std::string text = entry.text.Str();
      SCOPED_TRACE(text);
      ASSERT_FALSE(text.empty());
      EXPECT_NE(text.front(), ' ');
      EXPECT_EQ(text.find("  "), std::string::npos);
      EXPECT_LE(text.size(), std::min(kNodeText, kListText));
      for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        EXPECT_TRUE((u >= 0x20 && u < 0x7F && c != '?') || u >= 0xA0) << "byte " << int{u};
      }
    }
  }
}

// Procedure names as the node stores them: upper case, a label ("?" then letters) or a
// name of letters, digits and one ':' between module and procedure.
TEST(Catalogue, ProcedureNamesAreUpperCaseNames) {
  for (const auto& [name, entries] : Subtrees()) {
    for (const auto& entry : entries) {
      const std::string procedure = entry.procedure.Str();
      SCOPED_TRACE(procedure);
      ASSERT_FALSE(procedure.empty());
      const bool label = procedure.front() == '?';
      int colons = 0;
      for (std::size_t i = label ? 1 : 0; i < procedure.size(); ++i) {
        const char c = procedure[i];
        colons += c == ':';
        EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':') << "'" << c << "'";
      }
      EXPECT_LE(colons, label ? 0 : 1);
    }
  }
}

}  // namespace
