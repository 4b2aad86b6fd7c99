#include "tree/tree_builder.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tree/catalogue.hpp"
#include "tree/node_index.hpp"
#include "tree/read_ahead.hpp"
#include "usercontext/module_names.hpp"

namespace kw::tree {
namespace {

// `i` with three digits and leading zeros, more digits when it needs them.
std::string_view Orden(std::int32_t i, char (&out)[12]) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  const std::size_t zeros = length < 3 ? 3 - length : 0;
  std::fill_n(out, zeros, '0');
  std::copy(digits, end, out + zeros);
  return {out, zeros + length};
}

// The part of a text that the text list's record keeps.
std::string_view AsListText(std::string_view text) {
  return text.substr(0, std::min(text.find('\0'), decltype(TextRecord::TEXTO)::kCapacity));
}

void SetFromEntry(NodeRecord& node, const CatalogueEntry& entry, std::string_view proceso) {
  node.TEXTO = entry.text;
  node.LEVEL = entry.level;
  node.PROCEDIMIENTO = entry.procedure;
  node.PROCESO = proceso;
}

// Sorts texts in byte order (as views compare) by eight bytes at a time: the texts are
// ordered by their next eight bytes as a number, then each run that agrees on them by the
// eight after. Texts hold no zero byte, so a text that ends sorts first.
// A long run is ordered by its keys a byte at a time from the last (each step keeps the
// order of the step before among equal bytes), only at the bytes where its keys differ,
// at a cost per text that does not grow with the run's length as a sort by comparisons
// does; a short run, or one whose keys differ in many bytes, is cheaper to compare. A run
// whose keys are all equal is not sorted at all.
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

void SortByKeys(KeyedText* first, KeyedText* last, std::size_t depth, KeyedText* scratch) {
  std::uint64_t differ = 0;
  for (const KeyedText* t = first; t != last; ++t) differ |= t->key ^ first->key;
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

void SortTexts(std::vector<std::string_view>& texts) {
  std::vector<KeyedText> keyed;
  keyed.reserve(texts.size());
  for (const auto text : texts) keyed.push_back({KeyAt(text, 0), text});
  std::vector<KeyedText> scratch(texts.size() >= static_cast<std::size_t>(kSortByBytesFrom) ? texts.size() : 0);
  SortByKeys(keyed.data(), keyed.data() + keyed.size(), 0, scratch.data());
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = keyed[i].text;
}

}  // namespace

std::int64_t WholeNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value > 100'000'000'000'000LL) break;  // far past a byte already; keep it from overflowing
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

void AddNode(ProcedureData& data, const RightsCheck& mayRun, EntryDecision* decision) {
  if (data.loc.SECMODE.First() == '1') {
    const std::uint8_t answer = mayRun ? mayRun(data.QPRC.Buffer().PROCEDIMIENTO.Clipped()) : 0;
    if (decision != nullptr) {
      decision->rightsAsked = true;
      decision->rightsAnswer = answer;
    }
    if (answer == 0) return;
  }
  data.QPRC.Add();
  if (decision != nullptr) decision->added = true;
}

void BuildTree(ProcedureData& data, const BuildInputs& inputs, BuildReport* report) {
  auto& qprc = data.QPRC;
  auto& node = qprc.Buffer();

  data.loc.ENABLEMUR = static_cast<std::uint8_t>(static_cast<std::uint64_t>(WholeNumber(inputs.switchText)) & 0xFF);
  if (report != nullptr) {
    report->switchText = inputs.switchText;
    report->enableMur = data.loc.ENABLEMUR;
    report->secMode = data.loc.SECMODE.View();
    report->entries.clear();
  }

  qprc.Reserve(qprc.Records() + static_cast<std::int32_t>(InventoryCatalogue().size() + HelpCatalogue().size()));
  node.MODULO = usercontext::kInventoryModule;
  for (const auto& entry : InventoryCatalogue()) {
    const bool holds = entry.Holds(data.loc.ENABLEMUR);
    if (report != nullptr) report->entries.push_back({&entry, false, holds});
    if (!holds) continue;
    SetFromEntry(node, entry, usercontext::kInventoryProcess);
    qprc.Add();
  }

  node.MODULO = usercontext::kHelpModule;
  for (const auto& entry : HelpCatalogue()) {
    SetFromEntry(node, entry, usercontext::kHelpProcess);
    if (report == nullptr) {
      AddNode(data, inputs.mayRun);
      continue;
    }
    auto& decision = report->entries.emplace_back(EntryDecision{&entry, true});
    AddNode(data, inputs.mayRun, &decision);
  }

  FinishNodes(data);
}

void FinishNodes(ProcedureData& data) {
  auto& qprc = data.QPRC;
  auto& qlist = data.QLIST;
  auto& index = data.nodeIndex;
  qlist.Free();
  const std::int32_t n = qprc.Records();

  // Each node is finished in place and noted in the node index with its text, which the
  // index keeps once for every distinct text. Sorting those once, as the text list holds
  // them, and dropping repeats gives the list that inserting each new text at its place
  // would give, without moving the list at every insertion and without reaching across
  // the wide node records again.
  // The index looks each text up by its hash at a place of its own; the hash of a node
  // some way ahead is made first and its place asked for, so that the look-up finds it
  // at hand.
  index.Start(static_cast<std::size_t>(n));
  constexpr std::int32_t kHashAhead = 8;
  struct Ahead {
    std::uint64_t hash = 0;
    std::size_t size = 0;
  };
  Ahead ahead[kHashAhead];
  const auto hashAhead = [&](std::int32_t position) {
    const auto text = qprc.At(position).TEXTO.Clipped();
    Ahead& a = ahead[position % kHashAhead];
    a.hash = NodeIndex::Hash(text);
    a.size = text.size();
    index.PrefetchFor(a.hash);
  };
  for (std::int32_t i = 1; i <= std::min(n, kHashAhead); ++i) hashAhead(i);
  for (std::int32_t i = 1; i <= n; ++i) {
    ReadAheadForWriting(qprc, i);
    const Ahead mine = ahead[i % kHashAhead];
    if (i + kHashAhead <= n) hashAhead(i + kHashAhead);
    auto& node = qprc.MutableAt(i);
    char orden[12];
    node.ORDEN = Orden(i, orden);
    if (node.LEVEL == 0) node.LEVEL = 2;
    node.NORMALFG = kNodeNormalFg;
    node.NORMALBG = kNodeNormalBg;
    node.SELECTEDFG = kNodeSelectedFg;
    node.SELECTEDBG = kNodeSelectedBg;
    index.Add(node.TEXTO.View().substr(0, mine.size), mine.hash, node.LEVEL);
  }

  std::vector<std::string_view> texts;
  texts.reserve(index.DistinctCount());
  for (std::uint32_t k = 0; k < index.DistinctCount(); ++k) texts.push_back(AsListText(index.Distinct(k)));
  SortTexts(texts);
  // Node texts that differ only past a zero byte or past the list's width are one text
  // in the list.
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  qlist.Reserve(static_cast<std::int32_t>(texts.size()));
  for (const auto text : texts) {
    qlist.Buffer() = TextRecord{};
    qlist.Buffer().TEXTO = text;
    qlist.Add();
  }
  index.Seal(qprc);

  // Both buffers end as a read of each node in turn would leave them: the last node,
  // and the text list's entry of its text.
  if (n == 0) return;
  qprc.Get(n);
  qlist.Buffer() = TextRecord{};
  qlist.Buffer().TEXTO = qprc.Buffer().TEXTO.Clipped();
  qlist.Get(static_cast<std::int32_t>(
      std::lower_bound(texts.begin(), texts.end(), qlist.Buffer().TEXTO.View()) - texts.begin() + 1));
}

}  // namespace kw::tree
