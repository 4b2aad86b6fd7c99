// kwomd-explain --compare: two contexts that differ in anything the explanation says
// differ, and the difference is shown; what it does not say (the password, masked) and
// what follows from a compared part (the rows under a hidden node) does not count.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "explain/explain_output.hpp"
#include "explain/explanation.hpp"
#include "explain/user_context.hpp"
#include "usercontext/globals.hpp"

namespace kw::explain {
namespace {

// The administrator of docs/examples/explain, one global changed (or none).
UserContext Administrator(const std::string& global = {}, const std::string& value = {}) {
  auto context = LoadContext(KWOMD_SOURCE_DIR "/docs/examples/explain/administrador.json", ContextFile::Profile);
  EXPECT_TRUE(context.HasValue()) << context.Error();
  if (!context) return {};
  if (!global.empty()) {
    bool found = false;
    for (auto& [name, v] : context->globals) {
      if (name == global) {
        v = value;
        found = true;
      }
    }
    if (!found) context->globals.emplace_back(global, value);
  }
  return *context;
}

Explanation ExplainContext(const UserContext& context) {
  const AppliedContext applied(context);
  auto explanation = Explain(context.request);
  usercontext::ClearGlobals();
  return explanation;
}

struct Change {
  const char* name;
  const char* global;
  const char* value;
  bool differs;
  const char* shown;  // a text the comparison must show, when it differs
};

TEST(ExplainCompare, DiffersWheneverWhatTheExplanationSaysDiffers) {
  const Change changes[] = {
      {"user", "QOR:USUARIO", "OTRO", true, "Tavirox OTRO    ********1ADMI01INVENTARIOS 01"},
      {"company", "QOR:COMPANIA", "02", true, "Tavirox MU\xC3\x91OZ   ********1ADMI02INVENTARIOS 01"},
      {"step", "QOR:PASO", "2", true, "********2ADMI01"},
      {"group", "QOR:GRUPO", "VEND", true, "********1VEND01"},
      {"warehouse", "GLO:BODEGA", "02", true, "bodega elegida: \"02\""},
      {"password, which the explanation masks", "QOR:PASSWORD", "otra", false, ""},
  };
  const Explanation base = ExplainContext(Administrator());
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    const Explanation changed = ExplainContext(Administrator(c.global, c.value));
    std::ostringstream text;
    EXPECT_EQ(WriteComparison(text, base, "a", changed, "b", false), c.differs) << text.str();
    if (c.differs) {
      EXPECT_NE(text.str().find(c.shown), std::string::npos) << text.str();
    } else {
      EXPECT_EQ(text.str(), "A: a\nB: b\nsin diferencias\n");
    }
    std::ostringstream json;
    EXPECT_EQ(WriteComparison(json, base, "a", changed, "b", true), c.differs) << json.str();
    EXPECT_EQ(json.str().empty(), !c.differs);
  }
}

// HABILITAR 0 hides entries and moves every later row: only the entries whose showing
// changed are differences, not each row that moved.
TEST(ExplainCompare, RowsThatFollowFromHiddenEntriesAreNotDifferences) {
  UserContext off = Administrator();
  off.answers.vsv = "0";
  std::ostringstream text;
  EXPECT_TRUE(WriteComparison(text, ExplainContext(Administrator()), "a", ExplainContext(off), "b", false));
  const std::string out = text.str();
  std::size_t nodes = 0;
  for (std::size_t at = out.find("\nNodo "); at != std::string::npos; at = out.find("\nNodo ", at + 1)) ++nodes;
  EXPECT_EQ(nodes, 5u) << out;
}

}  // namespace
}  // namespace kw::explain
