/*
 * Converts between Latin-1 and UTF-8 and compares names whatever their case. Both readers of UTF-8
 * step through the input with DecodeOne, which consumes at least one byte per call, so their loops
 * end on malformed input too. Latin1FromUtf8 writes "?" for a failure and goes on, while
 * IsValidUtf8 stops at the first.
 */
#include "runtime/latin1.hpp"

#include "runtime/fixed_text.hpp"

namespace kw {

std::string Upper(std::string_view latin1) {
  std::string out(latin1);
  for (auto& c : out) c = UpperLatin1(c);
  return out;
}

std::string UpperClipped(std::string_view latin1) { return Upper(Clip(latin1)); }

bool SameName(std::string_view a, std::string_view b) {
  a = Clip(a);
  b = Clip(b);
  // Upper-casing maps one byte to one byte, so clipped names of different lengths cannot match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperLatin1(a[i]) != UpperLatin1(b[i])) return false;
  }
  return true;
}

namespace {

// Decodes one UTF-8 sequence at text[i]; returns the code point, or -1 for a malformed
// sequence, and advances i past what it consumed (at least one byte).
long DecodeOne(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  ++i;
  if (lead < 0x80) return lead;
  int extra = 0;
  long cp = 0;
  long min = 0;
  if ((lead & 0xE0) == 0xC0) {
    // min is the smallest code point that needs this length: C0 80 decodes to 0, below 0x80, and
    // is refused as overlong.
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size()) return -1;
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) return -1;  // the byte starts the next character: keep it
    // Each continuation byte adds six bits: for C3 91, cp goes from 3 to (3 << 6) | 0x11 = 0xD1.
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

}  // namespace

std::string Latin1FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const long cp = DecodeOne(utf8, i);
    out.push_back(cp >= 0 && cp <= 0xFF ? static_cast<char>(cp) : '?');
  }
  return out;
}

std::string Utf8FromLatin1(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size() * 2);
  for (const char c : latin1) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out.push_back(c);
    } else {
      // The top two bits go into the lead byte, the low six into the second: 0xD1 becomes C3 91.
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (DecodeOne(bytes, i) < 0) return false;
  }
  return true;
}

}  // namespace kw
