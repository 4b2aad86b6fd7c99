// The tree build with the answers it is handed and nothing else: no sibling is installed
// here, so a build that asked one itself would get the run-time's empty answers and
// build another tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree/procedure_data.hpp"
#include "tree/tree_builder.hpp"

namespace kw::tree {
namespace {

struct BuildCase {
  const char* name;
  const char* switchText;
  const char* secMode;
  bool withCheck;  // a check that refuses "YOG:BRWTHY" alone, or none at all
  std::int32_t nodes;
  std::vector<std::string> asked;
};

TEST(TreeBuild, TakesTheSwitchAndTheRightsCheckItIsHanded) {
  const std::vector<std::string> help = {"AYUDASDELSISTEMA", "YOG:BRWTHY", "YOG:TREEAYUDA", "YOG:GENAYUDA"};
  const BuildCase cases[] = {
      {"switch on, rights asked", "1", "1", true, 90, help},
      {"switch off, rights asked", "0", "1", true, 87, help},
      {"switch in blanks and a sign", " +7", "1", true, 90, help},
      {"rights mode not 1: nothing asked", "1", "0", true, 91, {}},
      {"rights mode blank: nothing asked", "", " ", true, 88, {}},
      {"no check: every help node refused", "1", "1", false, 87, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProcedureData data;
    data.loc.SECMODE = c.secMode;
    std::vector<std::string> asked;
    RightsCheck check;
    if (c.withCheck) {
      check = [&](std::string_view procedure) -> std::uint8_t {
        asked.emplace_back(procedure);
        return procedure == "YOG:BRWTHY" ? 0 : 1;
      };
    }
    BuildReport report;
    BuildTree(data, {c.switchText, check}, &report);
    EXPECT_EQ(data.QPRC.Records(), c.nodes);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(report.switchText, c.switchText);
  }
}

}  // namespace
}  // namespace kw::tree
