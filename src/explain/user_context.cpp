#include "explain/user_context.hpp"

#include "demo/profile.hpp"
#include "scenario/scenario.hpp"
#include "usercontext/global_names.hpp"
#include "usercontext/siblings.hpp"
#include "usercontext/stand_in_input.hpp"

namespace kw::explain {
namespace {

Result<UserContext> FromScenario(const std::string& text, const std::string& source) {
  auto parsed = scenario::ParseScenario(text);
  if (const auto* bad = std::get_if<scenario::ParseError>(&parsed)) return Failure{source + ": " + bad->Message()};
  const auto& s = std::get<scenario::Scenario>(parsed);
  UserContext context;
  context.source = source;
  for (const auto& global : s.globals) {
    // The request belongs to the menu's call, so it goes to its own field and is not set as a
    // global; it stays 0 when the file names none.
    if (global.name == scenario::kGlobalRequest) {
      context.request = static_cast<std::uint8_t>(std::get<std::int64_t>(global.value));
    } else {
      context.globals.emplace_back(std::string(global.name), global.value);
    }
  }
  context.answers = s.answers;  // the stand-ins' part; the runner's own answers are not needed
  return context;
}

Result<UserContext> FromProfile(const std::string& text, const std::string& source) {
  const auto profile = demo::ParseProfile(text, source);
  if (!profile) return Failure{profile.Error()};
  UserContext context;
  context.source = source;
  context.globals.assign(profile->globals.begin(), profile->globals.end());
  context.answers = profile->answers;
  return context;
}

}  // namespace

Result<UserContext> LoadContext(const std::filesystem::path& path, ContextFile kind) {
  const std::string source = path.string();
  auto read = usercontext::ReadInput(source);
  if (const auto* bad = std::get_if<usercontext::InputError>(&read)) return Failure{source + ": " + bad->Message()};
  const auto& text = std::get<std::string>(read);
  return kind == ContextFile::Profile ? FromProfile(text, source) : FromScenario(text, source);
}

// Clearing comes first, or values of an earlier context would survive in the globals this one does
// not name.
AppliedContext::AppliedContext(const UserContext& context) : siblings_(context.answers) {
  usercontext::ClearGlobals();
  for (const auto& [name, value] : context.globals) usercontext::SetGlobal(name, value);
  usercontext::InstallSiblings(&siblings_);
}

// Runs before siblings_ is destroyed, so no pointer to it stays installed. It installs null, not
// what was there before, and leaves the globals as they were set.
AppliedContext::~AppliedContext() { usercontext::InstallSiblings(nullptr); }

}  // namespace kw::explain
