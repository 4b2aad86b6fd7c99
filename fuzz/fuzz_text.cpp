// Texts at the module's edges: Latin-1 to UTF-8 and back, any bytes read as UTF-8, the
// one upper-case rule, and cutting to the record layouts' widths.
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz_check.hpp"
#include "runtime/fixed_text.hpp"
#include "runtime/latin1.hpp"

namespace {

std::size_t Count(std::string_view text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

template <std::size_t N>
void CheckText(std::string_view in) {
  const kw::Text<N> t(in);
  const auto n = std::min(in.size(), N);
  FUZZ_CHECK(t.View().size() == N);
  FUZZ_CHECK(t.View().substr(0, n) == in.substr(0, n));
  FUZZ_CHECK(t.View().find_first_not_of(' ', n) == std::string_view::npos);
  FUZZ_CHECK(t.Clipped() == kw::Clip(in.substr(0, n)));
  FUZZ_CHECK(t.IsBlank() == kw::Clip(in.substr(0, n)).empty());
  // Cut in Latin-1, one byte per character: the UTF-8 of what is left is still whole.
  FUZZ_CHECK(kw::IsValidUtf8(kw::Utf8FromLatin1(t.View())));
}

template <std::size_t N>
void CheckCText(std::string_view in) {
  const kw::CText<N> t(in);
  const auto expected = in.substr(0, std::min(in.find('\0'), N - 1));
  FUZZ_CHECK(t.Size() <= N - 1);
  FUZZ_CHECK(t.View() == expected);
  FUZZ_CHECK(std::strlen(t.CStr()) == t.Size());
  FUZZ_CHECK(t.First() == (expected.empty() ? '\0' : expected.front()));
  FUZZ_CHECK(kw::IsValidUtf8(kw::Utf8FromLatin1(t.View())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);

  // Latin-1 out to UTF-8 and back loses nothing, and the UTF-8 is well-formed.
  const auto utf8 = kw::Utf8FromLatin1(in);
  FUZZ_CHECK(kw::IsValidUtf8(utf8));
  FUZZ_CHECK(utf8.size() >= in.size() && utf8.size() <= 2 * in.size());
  FUZZ_CHECK(kw::Latin1FromUtf8(utf8) == in);

  // Any bytes read as UTF-8: at most one character per byte; a "?" stands for each
  // character outside Latin-1 and each broken sequence, so ill-formed input always
  // shows one, and input with none comes back byte for byte.
  const auto latin1 = kw::Latin1FromUtf8(in);
  FUZZ_CHECK(latin1.size() <= in.size());
  const bool replaced = Count(latin1, '?') > Count(in, '?');
  if (!kw::IsValidUtf8(in)) FUZZ_CHECK(replaced);
  if (!replaced) FUZZ_CHECK(kw::Utf8FromLatin1(latin1) == in);

  // The upper-case rule keeps the length, is idempotent, and names compare both ways.
  const auto upper = kw::Upper(in);
  FUZZ_CHECK(upper.size() == in.size());
  FUZZ_CHECK(kw::Upper(upper) == upper);
  FUZZ_CHECK(kw::UpperClipped(in) == kw::Clip(upper));
  const auto half = in.substr(0, in.size() / 2);
  const auto other = in.substr(in.size() / 2);
  FUZZ_CHECK(kw::SameName(half, other) == kw::SameName(other, half));
  FUZZ_CHECK(kw::SameName(in, upper));

  // The widths of the record layouts, from the bytes as given and from them read as UTF-8.
  for (const std::string_view text : {in, std::string_view(latin1)}) {
    CheckText<1>(text);
    CheckText<4>(text);
    CheckText<12>(text);
    CheckText<25>(text);
    CheckText<255>(text);
    CheckCText<2>(text);
    CheckCText<11>(text);
    CheckCText<21>(text);
    CheckCText<100>(text);
    CheckCText<256>(text);
  }
  return 0;
}
