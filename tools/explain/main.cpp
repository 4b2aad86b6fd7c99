// kwomd-explain: why a user sees what the menu shows, and what each node would do.
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>

#include "explain_output.hpp"
#include "explanation.hpp"
#include "kwomd/version.h"
#include "runtime/latin1.hpp"
#include "user_context.hpp"
#include "usercontext/global_names.hpp"

namespace {

constexpr const char* kDescription = R"(Explains, from the menu module's own rules, the menu KWOMD:TREEAPP would open for a
user context: whether the menu opens and whether it is view-only, each of the 92
catalogue entries shown or not and why, what accepting each shown node would do now, and
the state of the five controls that carry rights. Nothing is started or shown.

The user context is a scenario file's "globals" and "answers" (docs/scenario.md), or a
demo profile with --profile. Texts are read and written as UTF-8.

Exit status: 0 done (with --compare: no difference); 1 with --compare: the two differ;
2 a file cannot be read or is malformed.)";

std::optional<kw::explain::Explanation> ExplainFile(const std::string& path, kw::explain::ContextFile kind) {
  std::string error;
  const auto context = kw::explain::LoadContext(path, kind, error);
  if (!context) {
    std::cerr << "kwomd-explain: " << error << '\n';
    return std::nullopt;
  }
  const kw::explain::AppliedContext applied(*context);
  auto explanation = kw::explain::Explain(context->request);
  kw::usercontext::ClearGlobals();
  return explanation;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app(kDescription, "kwomd-explain");
  app.set_version_flag("--version", "kwomd-explain " KWOMD_VERSION_STRING);
  std::string scenario;
  std::string profile;
  std::string node;
  std::string compare;
  bool json = false;
  auto* scenarioOption = app.add_option("SCENARIO", scenario, "a scenario file: its globals and answers");
  auto* profileOption = app.add_option("--profile", profile, "a demo profile instead of a scenario");
  scenarioOption->excludes(profileOption);
  profileOption->excludes(scenarioOption);
  auto* nodeOption = app.add_option("--node", node, "only the nodes with this text (upper case, as Find compares)");
  app.add_flag("--json", json, "JSON Lines instead of text (docs/explain.md)");
  auto* compareOption =
      app.add_option("--compare", compare, "only what differs from this other file, of the same kind");
  compareOption->excludes(nodeOption);
  nodeOption->excludes(compareOption);
  try {
    app.parse(argc, argv);
    if (scenario.empty() && profile.empty()) throw CLI::RequiredError("SCENARIO or --profile");
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }

  const auto kind = profile.empty() ? kw::explain::ContextFile::Scenario : kw::explain::ContextFile::Profile;
  const std::string& first = profile.empty() ? scenario : profile;
  const auto a = ExplainFile(first, kind);
  if (!a) return 2;

  if (!compare.empty()) {
    const auto b = ExplainFile(compare, kind);
    if (!b) return 2;
    return kw::explain::WriteComparison(std::cout, *a, first, *b, compare, json) ? 1 : 0;
  }

  std::optional<std::string> nodeText;
  if (*nodeOption) nodeText = kw::Latin1FromUtf8(node);
  const std::optional<std::string_view> only = nodeText ? std::optional<std::string_view>(*nodeText) : std::nullopt;
  if (json) {
    kw::explain::WriteJson(std::cout, *a, only);
  } else {
    kw::explain::WriteText(std::cout, *a, only);
  }
  std::cout.flush();
  return std::cout ? 0 : 2;
}
