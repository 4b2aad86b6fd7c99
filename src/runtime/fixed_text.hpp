// Fixed-width texts of the record layouts: Text<N> holds exactly N characters padded
// with blanks, CText<N> holds at most N - 1 characters ended by a zero byte. Both hold
// Latin-1 bytes; assignment cuts to the width, so no input can overrun a buffer. Two
// texts are equal when they are equal once trailing blanks are cut.
// Plain values: any thread may use its own copies.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace kw {

// The text without its trailing blanks.
constexpr std::string_view Clip(std::string_view text) {
  std::size_t end = text.size();
  if (!std::is_constant_evaluated()) {
    // Wide fields are mostly padding: skip the blanks eight at a time.
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    while (end >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + end - 8, 8);
      if (word != kBlanks) break;
      end -= 8;
    }
  }
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

// True when the two texts are equal once trailing blanks are cut.
constexpr bool SameText(std::string_view a, std::string_view b) { return Clip(a) == Clip(b); }

template <std::size_t N>
class Text {
  static_assert(N > 0);

 public:
  static constexpr std::size_t kWidth = N;

  Text() { chars_.fill(' '); }
  Text(std::string_view value) { Assign(value); }  // NOLINT: assignment from text is the idiom
  Text& operator=(std::string_view value) {
    Assign(value);
    return *this;
  }

  void Assign(std::string_view value) {
    const auto n = std::min(value.size(), N);
    if (n > 0) std::memcpy(chars_.data(), value.data(), n);  // an empty view may have no data
    std::fill(chars_.begin() + static_cast<std::ptrdiff_t>(n), chars_.end(), ' ');
  }
  void Clear() { chars_.fill(' '); }

  // All N characters, blanks included.
  std::string_view View() const { return {chars_.data(), N}; }
  std::string_view Clipped() const { return Clip(View()); }
  std::string Str() const { return std::string(Clipped()); }
  bool IsBlank() const { return Clipped().empty(); }
  char operator[](std::size_t i) const { return chars_[i]; }
  char First() const { return chars_[0]; }

  template <std::size_t M>
  bool operator==(const Text<M>& other) const {
    // Of one width both are padded alike, so equal once clipped means equal bytes.
    if constexpr (M == N) {
      return std::memcmp(chars_.data(), other.chars_.data(), N) == 0;
    } else {
      return Clipped() == other.Clipped();
    }
  }
  bool operator==(std::string_view other) const { return Clipped() == Clip(other); }

 private:
  template <std::size_t M>
  friend class Text;
  std::array<char, N> chars_;
};

template <std::size_t N>
class CText {
  static_assert(N > 1);

 public:
  static constexpr std::size_t kWidth = N;
  static constexpr std::size_t kCapacity = N - 1;

  CText() { bytes_.fill('\0'); }
  CText(std::string_view value) { Assign(value); }  // NOLINT: assignment from text is the idiom
  CText& operator=(std::string_view value) {
    Assign(value);
    return *this;
  }

  // A zero byte inside the value ends the text, as it would for the readers of the buffer.
  void Assign(std::string_view value) {
    value = value.substr(0, std::min(value.find('\0'), kCapacity));
    bytes_.fill('\0');
    if (!value.empty()) std::memcpy(bytes_.data(), value.data(), value.size());
    size_ = value.size();
  }
  void Clear() { Assign({}); }

  std::string_view View() const { return {bytes_.data(), size_}; }
  std::string_view Clipped() const { return Clip(View()); }
  std::string Str() const { return std::string(Clipped()); }
  bool IsBlank() const { return Clipped().empty(); }
  std::size_t Size() const { return size_; }
  char First() const { return size_ == 0 ? '\0' : bytes_[0]; }
  const char* CStr() const { return bytes_.data(); }

  template <std::size_t M>
  bool operator==(const CText<M>& other) const {
    return Clipped() == other.Clipped();
  }
  bool operator==(std::string_view other) const { return Clipped() == Clip(other); }

 private:
  std::array<char, N> bytes_;
  std::size_t size_ = 0;
};

}  // namespace kw
