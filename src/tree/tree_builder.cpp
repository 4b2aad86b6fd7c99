#include "tree/tree_builder.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <functional>
#include <vector>

#include "tree/catalogue.hpp"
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

// Drops every text seen before, keeping the order of the first of each. The table holds
// the kept texts' positions (plus one; 0 is a free slot) by hash, with open addressing:
// no allocation per text, and a text is compared only with those of the same hash.
void DropRepeats(std::vector<std::string_view>& texts) {
  std::size_t size = 16;
  while (size < texts.size() * 2) size *= 2;
  std::vector<std::uint32_t> table(size, 0);
  std::vector<std::uint32_t> tags;  // the upper half of each kept text's hash
  tags.reserve(texts.size());
  const std::hash<std::string_view> hash;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string_view text = texts[i];
    const std::uint64_t h = hash(text);
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    std::size_t slot = static_cast<std::size_t>(h) & (size - 1);
    bool seen = false;
    for (; table[slot] != 0; slot = (slot + 1) & (size - 1)) {
      const std::uint32_t k = table[slot] - 1;
      if (tags[k] == tag && texts[k] == text) {
        seen = true;
        break;
      }
    }
    if (seen) continue;
    table[slot] = static_cast<std::uint32_t>(kept + 1);
    tags.push_back(tag);
    texts[kept++] = text;
  }
  texts.resize(kept);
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
  // A large tree copies each text together with the others while its node is at hand,
  // and drops the repeats there before sorting, so that neither the repeats nor the sort
  // reach across the wide node records again; the catalogue's hundred nodes are cheaper
  // to sort as they are.
  constexpr std::size_t kManyTexts = 256;
  const bool many = static_cast<std::size_t>(n) > kManyTexts;
  std::vector<std::string_view> texts;
  texts.reserve(static_cast<std::size_t>(n));
  std::string copy;
  if (many) copy.reserve(static_cast<std::size_t>(n) * 24);
  for (std::int32_t i = 1; i <= n; ++i) {
    auto& node = qprc.MutableAt(i);
    char orden[12];
    node.ORDEN = Orden(i, orden);
    if (node.LEVEL == 0) node.LEVEL = 2;
    node.NORMALFG = kNodeNormalFg;
    node.NORMALBG = kNodeNormalBg;
    node.SELECTEDFG = kNodeSelectedFg;
    node.SELECTEDBG = kNodeSelectedBg;
    texts.push_back(AsListText(node.TEXTO.Clipped()));
    if (many) {
      const std::size_t at = copy.size();
      copy.resize(at + texts.back().size());
      std::copy(texts.back().begin(), texts.back().end(), copy.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  if (many) {
    std::size_t at = 0;
    for (auto& text : texts) {
      text = {copy.data() + at, text.size()};
      at += text.size();
    }
    DropRepeats(texts);
  }
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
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
