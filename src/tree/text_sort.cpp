#include "tree/text_sort.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kw::tree {
namespace {

// Texts are sorted eight bytes at a time: they are ordered by their next eight bytes as a
// number, then each run that agrees on them by the eight after. Texts hold no zero byte, so a text that ends sorts
// first. A long run is ordered by its keys a byte at a time from the last (each step keeps the order of the step before
// among equal bytes), only at the bytes where its keys differ, at a cost per text that does not grow with the run's
// length as a sort by comparisons does; a short run, or one whose keys differ in many bytes, is cheaper to compare. A
// run whose keys are all equal is not sorted at all.
struct KeyedText {
  std::uint64_t key = 0;
  std::string_view text;
};

std::uint64_t KeyAt(std::string_view text, std::size_t depth) {
  if (depth + 8 <= text.size()) {
    unsigned char bytes[8];
    std::memcpy(bytes, text.data() + depth, 8);
    std::uint64_t key = 0;
    for (const unsigned char b : bytes) key = (key << 8) | b;
    return key;
  }
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const std::size_t at = depth + i;
    key = (key << 8) | (at < text.size() ? static_cast<unsigned char>(text[at]) : 0u);
  }
  return key;
}

constexpr std::ptrdiff_t kSortByBytesFrom = 128;

// Whether ordering `count` texts a byte at a time at `bytes` bytes costs less than
// comparing them, as measured: about 6 units a text and 1 for each of 256 counts per
// byte, against about 5 for each of count log2 count comparisons.
bool ByBytesIsCheaper(std::size_t count, unsigned bytes) {
  unsigned log2 = 0;
  while ((std::size_t{1} << (log2 + 1)) <= count) ++log2;
  return count * log2 * 5 > bytes * (count * 6 + 256);
}

// Orders [first, last) by key, keeping the order of equal keys; `differ` has the bits
// where some keys differ, `scratch` room for as many texts.
void SortByKeyBytes(KeyedText* first, KeyedText* last, std::uint64_t differ, KeyedText* scratch) {
  const auto count = static_cast<std::size_t>(last - first);
  // The counts of every byte of the keys in one pass, then one pass per byte that differs.
  std::uint32_t starts[8][256] = {};
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t key = first[i].key;
    for (unsigned b = 0; b < 8; ++b) ++starts[b][(key >> (8 * b)) & 0xFF];
  }
  KeyedText* from = first;
  KeyedText* to = scratch;
  for (unsigned b = 0; b < 8; ++b) {
    const unsigned shift = 8 * b;
    if (((differ >> shift) & 0xFF) == 0) continue;
    std::uint32_t sum = 0;
    for (auto& s : starts[b]) {
      const std::uint32_t here = s;
      s = sum;
      sum += here;
    }
    for (std::size_t i = 0; i < count; ++i) to[starts[b][(from[i].key >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != first) std::copy(from, from + count, first);
}

void SortByKeys(KeyedText* first, KeyedText* last, std::size_t depth, KeyedText* scratch);

// A run larger than the processor's nearer caches hold is split first by the highest
// byte where its keys differ, in one pass, and each part is then ordered by itself:
// ordered whole, a byte at a time, every pass over it would come from the farther caches.
constexpr std::ptrdiff_t kSplitFrom = 4096;

void SplitByHighestByte(KeyedText* first, KeyedText* last, std::uint64_t differ, std::size_t depth,
                        KeyedText* scratch) {
  unsigned shift = 56;
  while (((differ >> shift) & 0xFF) == 0) shift -= 8;
  std::uint32_t starts[257] = {};
  for (const KeyedText* t = first; t != last; ++t) ++starts[((t->key >> shift) & 0xFF) + 1];
  for (unsigned b = 0; b < 256; ++b) starts[b + 1] += starts[b];
  std::uint32_t next[256];
  std::copy(starts, starts + 256, next);
  for (const KeyedText* t = first; t != last; ++t) scratch[next[(t->key >> shift) & 0xFF]++] = *t;
  // Each part is ordered where it landed, the run's own room its scratch now, and copied
  // back while it is at hand.
  for (unsigned b = 0; b < 256; ++b) {
    KeyedText* from = scratch + starts[b];
    KeyedText* to = scratch + starts[b + 1];
    if (to - from > 1) SortByKeys(from, to, depth, first + starts[b]);
    std::copy(from, to, first + starts[b]);
  }
}

void SortByKeys(KeyedText* first, KeyedText* last, std::size_t depth, KeyedText* scratch) {
  std::uint64_t differ = 0;
  for (const KeyedText* t = first; t != last; ++t) differ |= t->key ^ first->key;
  if (differ != 0 && last - first >= kSplitFrom) {
    SplitByHighestByte(first, last, differ, depth, scratch);
    return;
  }
  if (differ != 0) {
    unsigned bytes = 0;
    for (unsigned shift = 0; shift < 64; shift += 8) {
      if (((differ >> shift) & 0xFF) != 0) ++bytes;
    }
    if (last - first < kSortByBytesFrom || !ByBytesIsCheaper(static_cast<std::size_t>(last - first), bytes)) {
      std::sort(first, last, [](const KeyedText& a, const KeyedText& b) { return a.key < b.key; });
    } else {
      SortByKeyBytes(first, last, differ, scratch);
    }
  }
  for (KeyedText* run = first; run != last;) {
    KeyedText* end = run + 1;
    bool longer = run->text.size() > depth + 8;
    while (end != last && end->key == run->key) {
      longer = longer || end->text.size() > depth + 8;
      ++end;
    }
    // A run of texts that all end here holds one text, alone or repeated.
    if (end - run > 1 && longer) {
      for (KeyedText* t = run; t != end; ++t) {
        // The texts are far apart in memory by now: ask for the ones some way ahead.
        if (end - t > 8) __builtin_prefetch(t[8].text.data() + std::min(depth + 8, t[8].text.size()));
        t->key = KeyAt(t->text, depth + 8);
      }
      // A short list has no scratch room (it is never ordered a byte at a time).
      SortByKeys(run, end, depth + 8, scratch == nullptr ? nullptr : scratch + (run - first));
    }
    run = end;
  }
}

}  // namespace

void SortTexts(std::vector<std::string_view>& texts) {
  std::vector<KeyedText> keyed;
  keyed.reserve(texts.size());
  for (const auto text : texts) keyed.push_back({KeyAt(text, 0), text});
  std::vector<KeyedText> scratch(texts.size() >= static_cast<std::size_t>(kSortByBytesFrom) ? texts.size() : 0);
  SortByKeys(keyed.data(), keyed.data() + keyed.size(), 0, scratch.data());
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = keyed[i].text;
}

}  // namespace kw::tree
