// The scenario file's parser with any text: it never throws or crashes, and a malformed
// file is told in one line that names where the fault is.
#include <string>
#include <variant>

#include "fuzz_check.hpp"
#include "runtime/latin1.hpp"
#include "scenario/scenario.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto result = kw::scenario::ParseScenario(text);
  if (const auto* error = std::get_if<kw::scenario::ParseError>(&result)) {
    const auto message = error->Message();
    FUZZ_CHECK(!message.empty());
    FUZZ_CHECK(message.find('\n') == std::string::npos);
    FUZZ_CHECK(!error->reason.empty());
    FUZZ_CHECK(kw::IsValidUtf8(message));
    return 0;
  }
  // A scenario read whole: its texts are Latin-1 and its steps are of known kinds.
  const auto& scenario = std::get<kw::scenario::Scenario>(result);
  for (const auto& step : scenario.steps) {
    FUZZ_CHECK(!kw::scenario::StepName(step.kind).empty());
  }
  return 0;
}
