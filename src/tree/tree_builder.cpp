#include "tree/tree_builder.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tree/catalogue.hpp"
#include "tree/read_ahead.hpp"
#include "usercontext/globals.hpp"
#include "usercontext/module_names.hpp"
#include "usercontext/siblings.hpp"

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

// The distinct texts of a large tree, gathered while its nodes are finished: each new
// text is copied into one buffer; a repeat is known by a table of the kept texts by hash
// (open addressing, their positions plus one, 0 a free slot), where a text is compared
// only with kept ones of the same hash, in the buffer. No allocation per text.
class DistinctTexts {
 public:
  explicit DistinctTexts(std::size_t most) {
    std::size_t size = 16;
    while (size < most * 2) size *= 2;
    table_.assign(size, 0);
    mask_ = size - 1;
  }

  void Note(std::string_view text) {
    const std::uint64_t h = std::hash<std::string_view>{}(text);
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    std::size_t slot = static_cast<std::size_t>(h) & mask_;
    for (; table_[slot] != 0; slot = (slot + 1) & mask_) {
      const Kept& k = kept_[table_[slot] - 1];
      if (k.tag == tag && std::string_view(buffer_).substr(k.at, k.size) == text) return;
    }
    table_[slot] = static_cast<std::uint32_t>(kept_.size() + 1);
    kept_.push_back({buffer_.size(), static_cast<std::uint32_t>(text.size()), tag});
    buffer_.append(text);
  }

  // Each text once, in the order first seen; views of the buffer, valid while this lives.
  std::vector<std::string_view> Views() const {
    std::vector<std::string_view> views;
    views.reserve(kept_.size());
    for (const Kept& k : kept_) views.push_back(std::string_view(buffer_).substr(k.at, k.size));
    return views;
  }

 private:
  struct Kept {
    std::size_t at = 0;
    std::uint32_t size = 0;
    std::uint32_t tag = 0;  // the upper half of the text's hash
  };
  std::vector<std::uint32_t> table_;
  std::size_t mask_ = 0;
  std::vector<Kept> kept_;
  std::string buffer_;
};

// Sorts distinct texts in byte order (as views compare) by eight bytes at a time: the
// texts are ordered by their next eight bytes as a number, then each run that agrees on
// them by the eight after. Texts hold no zero byte, so a text that ends sorts first.
struct KeyedText {
  std::uint64_t key = 0;
  std::string_view text;
};

std::uint64_t KeyAt(std::string_view text, std::size_t depth) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const std::size_t at = depth + i;
    key = (key << 8) | (at < text.size() ? static_cast<unsigned char>(text[at]) : 0u);
  }
  return key;
}

void SortByKeys(KeyedText* first, KeyedText* last, std::size_t depth) {
  std::sort(first, last, [](const KeyedText& a, const KeyedText& b) { return a.key < b.key; });
  for (KeyedText* run = first; run != last;) {
    KeyedText* end = run + 1;
    bool longer = run->text.size() > depth + 8;
    while (end != last && end->key == run->key) {
      longer = longer || end->text.size() > depth + 8;
      ++end;
    }
    // A run of texts that all end here holds one text alone (they are distinct).
    if (end - run > 1 && longer) {
      for (KeyedText* t = run; t != end; ++t) t->key = KeyAt(t->text, depth + 8);
      SortByKeys(run, end, depth + 8);
    }
    run = end;
  }
}

void SortDistinct(std::vector<std::string_view>& texts) {
  std::vector<KeyedText> keyed;
  keyed.reserve(texts.size());
  for (const auto text : texts) keyed.push_back({KeyAt(text, 0), text});
  SortByKeys(keyed.data(), keyed.data() + keyed.size(), 0);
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

void AddNode(ProcedureData& data, EntryDecision* decision) {
  if (data.loc.SECMODE.First() == '1') {
    const auto user = QOR::USUARIO.Get();
    const auto application = QOR::APLICACION.Get();
    const std::uint8_t answer = usercontext::Outside().O_VERIFI(user.View(), application.View(),
                                                                data.QPRC.Buffer().PROCEDIMIENTO.Clipped());
    if (decision != nullptr) {
      decision->rightsAsked = true;
      decision->rightsAnswer = answer;
    }
    if (answer == 0) return;
  }
  data.QPRC.Add();
  if (decision != nullptr) decision->added = true;
}

void BuildTree(ProcedureData& data, BuildReport* report) {
  auto& qprc = data.QPRC;
  auto& node = qprc.Buffer();

  const std::string value =
      usercontext::Outside().LEERVSV("HABILITAR", 0, "Habilitar Opciones de la MUR", "Numerica", "0");
  data.loc.ENABLEMUR = static_cast<std::uint8_t>(static_cast<std::uint64_t>(WholeNumber(value)) & 0xFF);
  if (report != nullptr) {
    report->switchText = value;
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
      AddNode(data);
      continue;
    }
    auto& decision = report->entries.emplace_back(EntryDecision{&entry, true});
    AddNode(data, &decision);
  }

  FinishNodes(data);
}

void FinishNodes(ProcedureData& data) {
  auto& qprc = data.QPRC;
  auto& qlist = data.QLIST;
  qlist.Free();
  const std::int32_t n = qprc.Records();

  // Each node is finished in place and its text, as the text list will hold it, noted.
  // Sorting the noted texts once and dropping repeats gives the list that inserting each
  // new text at its place would give, without moving the list at every insertion.
  // A large tree keeps each distinct text apart as its node is finished, so that neither
  // the repeats nor the sort reach across the wide node records again; the catalogue's
  // hundred nodes are cheaper to sort as they are.
  constexpr std::size_t kManyTexts = 256;
  const bool many = static_cast<std::size_t>(n) > kManyTexts;
  std::vector<std::string_view> texts;
  std::optional<DistinctTexts> distinct;
  if (many) {
    distinct.emplace(static_cast<std::size_t>(n));
  } else {
    texts.reserve(static_cast<std::size_t>(n));
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    if (distinct) ReadAhead(qprc, i);
    auto& node = qprc.MutableAt(i);
    char orden[12];
    node.ORDEN = Orden(i, orden);
    if (node.LEVEL == 0) node.LEVEL = 2;
    node.NORMALFG = kNodeNormalFg;
    node.NORMALBG = kNodeNormalBg;
    node.SELECTEDFG = kNodeSelectedFg;
    node.SELECTEDBG = kNodeSelectedBg;
    const auto text = AsListText(node.TEXTO.Clipped());
    if (distinct) {
      distinct->Note(text);
    } else {
      texts.push_back(text);
    }
  }
  if (distinct) {
    texts = distinct->Views();
    SortDistinct(texts);
  }
  if (!distinct) {
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  }
  qlist.Reserve(static_cast<std::int32_t>(texts.size()));
  for (const auto text : texts) {
    qlist.Buffer() = TextRecord{};
    qlist.Buffer().TEXTO = text;
    qlist.Add();
  }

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
