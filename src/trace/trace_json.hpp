// The trace's lines as JSON objects, for code that writes lines of its own beside the
// tracer's (the scenario runner's snapshots). The JSON type is declared only: a unit that
// builds lines includes <nlohmann/json.hpp> itself.
// Plain functions: any thread.
#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "trace/trace_output.hpp"

namespace kw::trace {

// Keys stay in the order they are set, which is the order a line shows them.
using Json = nlohmann::ordered_json;

// A text of the module (Latin-1) as the trace shows it.
Json TraceText(std::string_view latin1);

// Writes `line` to `out` as one line of the trace (UTF-8; a byte that is not is replaced).
void WriteLine(TraceOutput& out, const Json& line);

}  // namespace kw::trace
