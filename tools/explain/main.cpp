// kwomd-explain: why a user sees what the menu shows, and what each node would do.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "explain/explain_output.hpp"
#include "explain/explanation.hpp"
#include "explain/user_context.hpp"
#include "kwomd/version.h"
#include "runtime/latin1.hpp"
#include "usercontext/global_names.hpp"

namespace {

// KWOMD_DOC_DIR is joined to the texts around it by the compiler, so it has to be defined as a
// string literal.
constexpr const char* kDescription =
    R"(Explains, from the menu module's own rules, the menu KWOMD:TREEAPP would open for a
user context: whether the menu opens and whether it is view-only, each of the 92
catalogue entries shown or not and why, what accepting each shown node would do now, and
the state of the five controls that carry rights, each in plain words (with --detail,
also in the module's own terms). Nothing is started or shown.

The user context is a scenario file's "globals" and "answers" (docs/scenario.md), or a
demo profile with --profile. Texts are read and written as UTF-8. docs/explain.md
describes the output (both installed in )" KWOMD_DOC_DIR R"().
)";

constexpr const char* kExitStatus = R"(Exit status:
  0  done (with --compare: no difference)
  1  with --compare: the two differ
  2  the command line is wrong, or a file cannot be read or is malformed
)";

// Loads one context, puts it in force and explains the menu under it. On failure the reason has
// already gone to standard error, so the caller has only to return 2.
std::optional<kw::explain::Explanation> ExplainFile(const std::string& path, kw::explain::ContextFile kind) {
  const auto context = kw::explain::LoadContext(path, kind);
  if (!context) {
    std::cerr << "kwomd-explain: " << context.Error() << '\n';
    return std::nullopt;
  }
  // A named object, so that it lives until the function returns; a temporary would be destroyed
  // before Explain runs.
  const kw::explain::AppliedContext applied(*context);
  auto explanation = kw::explain::Explain(context->request);
  // With --compare this function runs twice, and the second context must not inherit globals that
  // the first one set. The explanation is already complete at this point.
  kw::usercontext::ClearGlobals();
  return explanation;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> scenario;
  std::optional<std::string> profile;
  std::optional<std::string> node;
  std::optional<std::string> compare;
  bool json = false;
  bool detail = false;
  kw::cli::CommandLine line("kwomd-explain", KWOMD_VERSION_STRING, "[OPTION]... SCENARIO\n[OPTION]... --profile FILE",
                            kDescription, kExitStatus);
  line.Value("profile", 0, "FILE", "a demo profile instead of a scenario", profile);
  line.Value("node", 0, "TEXT", "only the nodes with this text (upper case, as Find compares)", node);
  line.Flag("detail", 0, "below each plain reason and action, the module's own terms", detail);
  line.Flag("json", 0, "JSON Lines instead of text, plain words and detail both (docs/explain.md)", json);
  line.Value("compare", 0, "FILE", "only what differs from this other file, of the same kind; not with --node",
             compare);
  line.Arguments("a scenario file, or --profile FILE", 0, 1, scenario);
  // A value from Parse means the run ends here, with that value as the exit status.
  if (const auto done = line.Parse(argc, argv, std::cout, std::cerr)) return *done;
  // Together with the next check this leaves exactly one source, which is why scenario.front()
  // below is reached only when the list has an element.
  if (profile && !scenario.empty()) return line.UsageError("a scenario file or --profile, not both", std::cerr);
  if (!profile && scenario.empty()) return line.UsageError("expected a scenario file, or --profile FILE", std::cerr);
  if (node && compare) return line.UsageError("--node and --compare exclude each other", std::cerr);

  // One kind serves both files, so --compare reads its file as a profile when --profile was given
  // and as a scenario otherwise.
  const auto kind = profile ? kw::explain::ContextFile::Profile : kw::explain::ContextFile::Scenario;
  const std::string& first = profile ? *profile : scenario.front();
  const auto a = ExplainFile(first, kind);
  if (!a) return 2;

  if (compare) {
    const auto b = ExplainFile(*compare, kind);
    if (!b) return 2;
    // The comparison reports whether it found a difference, and that becomes status 1, as the help
    // promises.
    return kw::explain::WriteComparison(std::cout, *a, first, *b, *compare, json) ? 1 : 0;
  }

  std::optional<std::string> nodeText;
  // The node's text is converted from the command line's UTF-8 to Latin-1 before it is used as the
  // filter.
  if (node) nodeText = kw::Latin1FromUtf8(*node);
  // This view points into nodeText, which therefore has to stay alive and unchanged until the
  // output is written.
  const std::optional<std::string_view> only = nodeText ? std::optional<std::string_view>(*nodeText) : std::nullopt;
  if (json) {
    kw::explain::WriteJson(std::cout, *a, only);
  } else {
    kw::explain::WriteText(std::cout, *a, only, detail);
  }
  // Output may still sit in the buffer, so a full disk or closed pipe might show only on flushing.
  // The stream's state is tested after that, and a failed write gives 2.
  std::cout.flush();
  return std::cout ? 0 : 2;
}
