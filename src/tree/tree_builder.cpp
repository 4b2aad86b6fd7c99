#include "tree/tree_builder.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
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
  std::vector<std::string_view> texts;
  texts.reserve(static_cast<std::size_t>(n));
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
  }
  // The distinct texts, sorted. Views compare as unsigned bytes: Latin-1 order. A large
  // tree first drops its repeats with a hash set and copies what is left together, so
  // that the sort does not reach across the wide node records; the catalogue's hundred
  // nodes are cheaper to sort as they are.
  constexpr std::size_t kManyTexts = 256;
  std::string copy;
  if (texts.size() > kManyTexts) {
    std::unordered_set<std::string_view> seen(texts.size() * 2);
    std::size_t kept = 0;
    for (const auto text : texts) {
      if (seen.insert(text).second) texts[kept++] = text;
    }
    texts.resize(kept);
    for (const auto text : texts) copy.append(text);
    std::size_t at = 0;
    for (auto& text : texts) {
      text = {copy.data() + at, text.size()};
      at += text.size();
    }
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
