// What every fuzz target shares: a check that stops the run with a message, and a
// reader that cuts the fuzzer's bytes into fields. Used by the libFuzzer targets and by
// the replay driver that runs their seeds and reproducers under ctest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

namespace kw::fuzz {

// Fields read one after another: a length byte then that many bytes (fewer at the end).
class Fields {
 public:
  Fields(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  std::string_view Text() {
    const std::size_t n = std::min<std::size_t>(Byte(), rest_.size());
    const auto text = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return text;
  }
  std::string_view Rest() {
    const auto text = rest_;
    rest_ = {};
    return text;
  }

 private:
  std::string_view rest_;
};

}  // namespace kw::fuzz
