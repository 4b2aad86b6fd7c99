#include "explain/user_context.hpp"

#include "demo/profile.hpp"
#include "scenario/scenario.hpp"
#include "usercontext/global_names.hpp"
#include "usercontext/siblings.hpp"
#include "usercontext/stand_in_input.hpp"

namespace kw::explain {
namespace {

std::optional<UserContext> FromScenario(const std::string& text, const std::string& source, std::string& error) {
  auto parsed = scenario::ParseScenario(text);
  if (const auto* bad = std::get_if<scenario::ParseError>(&parsed)) {
    error = source + ": " + bad->Message();
    return std::nullopt;
  }
  const auto& s = std::get<scenario::Scenario>(parsed);
  UserContext context;
  context.source = source;
  for (const auto& global : s.globals) {
    if (global.name == scenario::kGlobalRequest) {
      context.request = static_cast<std::uint8_t>(std::get<std::int64_t>(global.value));
    } else {
      context.globals.emplace_back(std::string(global.name), global.value);
    }
  }
  context.answers = s.answers;  // the stand-ins' part; the runner's own answers are not needed
  return context;
}

std::optional<UserContext> FromProfile(const std::string& text, const std::string& source, std::string& error) {
  const auto profile = demo::ParseProfile(text, source);
  if (!profile) {
    error = profile.Error();
    return std::nullopt;
  }
  UserContext context;
  context.source = source;
  context.globals.assign(profile->globals.begin(), profile->globals.end());
  context.answers = profile->answers;
  return context;
}

}  // namespace

std::optional<UserContext> LoadContext(const std::filesystem::path& path, ContextFile kind, std::string& error) {
  const std::string source = path.string();
  auto read = usercontext::ReadInput(source);
  if (const auto* bad = std::get_if<usercontext::InputError>(&read)) {
    error = source + ": " + bad->Message();
    return std::nullopt;
  }
  const auto& text = std::get<std::string>(read);
  return kind == ContextFile::Profile ? FromProfile(text, source, error) : FromScenario(text, source, error);
}

AppliedContext::AppliedContext(const UserContext& context) : siblings_(context.answers) {
  usercontext::ClearGlobals();
  for (const auto& [name, value] : context.globals) usercontext::SetGlobal(name, value);
  usercontext::InstallSiblings(&siblings_);
}

AppliedContext::~AppliedContext() { usercontext::InstallSiblings(nullptr); }

}  // namespace kw::explain
