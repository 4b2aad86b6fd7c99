// The demo's profile parser with any text: it never throws or crashes; a bad profile is
// told in one line that names the file and shows none of its values; a good one is
// written back to a text that reads as the same profile.
#include <string>

#include "demo/profile.hpp"
#include "fuzz_check.hpp"
#include "runtime/latin1.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  const auto profile = kw::demo::ParseProfile(json, "fuzz-profile.json");
  if (!profile) {
    const std::string& error = profile.Error();
    FUZZ_CHECK(error.starts_with("fuzz-profile.json"));
    FUZZ_CHECK(error.find('\n') == std::string::npos);
    FUZZ_CHECK(kw::IsValidUtf8(error));
    return 0;
  }
  const auto written = kw::demo::ProfileToJson(*profile);
  const auto reread = kw::demo::ParseProfile(written, "fuzz-profile.json");
  FUZZ_CHECK(reread.HasValue());
  FUZZ_CHECK(kw::demo::ProfileToJson(*reread) == written);
  return 0;
}
