// A user context as the explanation needs it: the shared globals to set, how the outside
// modules answer and the request of the menu's call, read from a demo profile or from a
// scenario file (its "globals" and "answers"; its steps are ignored) with their own readers.
// Applying one writes the process-wide globals and installs a recording stand-in for
// the siblings, so one thread should do it while no menu runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/result.hpp"
#include "usercontext/global_names.hpp"
#include "usercontext/recording_siblings.hpp"

namespace kw::explain {

struct UserContext {
  std::string source;                                                     // the file it came from, as given
  std::vector<std::pair<std::string, usercontext::GlobalValue>> globals;  // texts in Latin-1
  usercontext::StandInAnswers answers;
  std::uint8_t request = 0;  // the menu thread's GlobalRequest
};

enum class ContextFile : std::uint8_t { Scenario, Profile };

// Reads a context; a failure is one line naming the file.
Result<UserContext> LoadContext(const std::filesystem::path& path, ContextFile kind);

// Every global blank or 0, then the context's; the stand-in answering as the context says
// is installed behind usercontext::Outside() until the returned object goes.
class AppliedContext {
 public:
  explicit AppliedContext(const UserContext& context);
  ~AppliedContext();
  AppliedContext(const AppliedContext&) = delete;
  AppliedContext& operator=(const AppliedContext&) = delete;

 private:
  usercontext::RecordingSiblings siblings_;
};

}  // namespace kw::explain
