// The launch tables against the catalogue they serve: every leaf starts something,
// every row is some leaf's, and a name decides one row. What each start does is the
// launcher's and the menu's to show (tests/menu/launcher_test.cpp, the golden traces).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "launch/launch_table.hpp"
#include "runtime/latin1.hpp"
#include "tree/catalogue.hpp"

namespace {

using kw::launch::Action;
using kw::launch::LaunchEntry;
using kw::tree::CatalogueEntry;

struct Pair {
  const char* name;
  std::span<const CatalogueEntry> catalogue;
  std::span<const LaunchEntry> table;
};

std::vector<Pair> Pairs() {
  return {{"inventory", kw::tree::InventoryCatalogue(), kw::launch::LaunchTable()},
          {"help", kw::tree::HelpCatalogue(), kw::launch::HelpTable()}};
}

bool IsLeaf(std::span<const CatalogueEntry> entries, std::size_t i) {
  return i + 1 == entries.size() || std::abs(entries[i + 1].level) <= std::abs(entries[i].level);
}

// Accepting any leaf starts something; a branch only opens or closes.
TEST(LaunchTable, EveryLeafAndNoBranchHasARow) {
  for (const auto& [name, catalogue, table] : Pairs()) {
    SCOPED_TRACE(name);
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
      const auto procedure = catalogue[i].procedure.Clipped();
      EXPECT_EQ(kw::launch::FindEntry(table, procedure) != nullptr, IsLeaf(catalogue, i)) << procedure;
    }
  }
}

// No row is dead, and no two rows are equal, so the order of comparison never decides.
TEST(LaunchTable, EveryRowIsALeafsAndNamesOneRow) {
  for (const auto& [name, catalogue, table] : Pairs()) {
    SCOPED_TRACE(name);
    for (std::size_t r = 0; r < table.size(); ++r) {
      SCOPED_TRACE(std::string(table[r].name));
      EXPECT_EQ(kw::launch::FindEntry(table, table[r].name), &table[r]) << "an earlier row has the same name";
      bool named = false;
      for (const auto& entry : catalogue) named = named || kw::SameName(entry.procedure.View(), table[r].name);
      EXPECT_TRUE(named) << "no node names this row";
    }
  }
}

// The rows that do more than start their procedure; every other inventory row starts it,
// every other help row starts the help procedure.
TEST(LaunchTable, RowsThatDoMoreThanStart) {
  struct Case {
    bool help;
    std::string_view name;
    Action action;
  };
  constexpr Case kCases[] = {
      {false, "Qepc1:WinSlcBDG", Action::SelectWarehouse},
      {false, "Qepc1:SlcAATg", Action::StartFiltered},
      {false, "?ProcesamientoSolicitudesdeSalidas", Action::ExternalProgram},
      {true, "Yog:GenAyuda", Action::BuildHelp},
  };
  for (const auto& [name, catalogue, table] : Pairs()) {
    const bool help = table.data() == kw::launch::HelpTable().data();
    for (const auto& row : table) {
      SCOPED_TRACE(std::string(row.name));
      Action expected = help ? Action::StartHelp : Action::Start;
      for (const auto& c : kCases) {
        if (c.help == help && kw::SameName(c.name, row.name)) expected = c.action;
      }
      EXPECT_EQ(row.action, expected);
    }
  }
  for (const auto& c : kCases) {
    EXPECT_NE(kw::launch::FindEntry(c.help ? kw::launch::HelpTable() : kw::launch::LaunchTable(), c.name), nullptr)
        << c.name;
  }
}

TEST(LaunchTable, ExportedNameIsTheNameInUpperCase) {
  EXPECT_EQ(kw::launch::ExportedName("Kwoc1:BrwMVI"), "KWOC1:BRWMVI");
  EXPECT_EQ(kw::launch::ExportedName("Adm010"), "ADM010");
}

}  // namespace
