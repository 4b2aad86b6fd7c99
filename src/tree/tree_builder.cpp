#include "tree/tree_builder.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tree/catalogue.hpp"
#include "tree/node_index.hpp"
#include "tree/read_ahead.hpp"
#include "tree/text_sort.hpp"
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

void SetIfChanged(std::int32_t& field, std::int32_t value) {
  if (field != value) field = value;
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
  const std::int32_t icon = n > 0 ? qprc.At(1).ICONO : 0;
  bool sameIcon = true;
  for (std::int32_t i = 1; i <= n; ++i) {
    ReadAheadForWriting(qprc, i);
    const Ahead mine = ahead[i % kHashAhead];
    if (i + kHashAhead <= n) hashAhead(i + kHashAhead);
    auto& node = qprc.MutableAt(i);
    // A field is written only where it changes: finishing a tree finished before leaves
    // its records' cache lines clean, with nothing to write back to memory.
    char orden[12];
    const decltype(node.ORDEN) number = Orden(i, orden);
    if (!(node.ORDEN == number)) node.ORDEN = number;
    if (node.LEVEL == 0) node.LEVEL = 2;
    SetIfChanged(node.NORMALFG, kNodeNormalFg);
    SetIfChanged(node.NORMALBG, kNodeNormalBg);
    SetIfChanged(node.SELECTEDFG, kNodeSelectedFg);
    SetIfChanged(node.SELECTEDBG, kNodeSelectedBg);
    index.Add(node.TEXTO.View().substr(0, mine.size), mine.hash, node.LEVEL);
    sameIcon = sameIcon && node.ICONO == icon;
  }
  // Every node has the build's colours; they look alike when their icons agree too.
  const NodeIndex::Look look{kNodeNormalFg, kNodeNormalBg, kNodeSelectedFg, kNodeSelectedBg, icon};
  index.SetSharedLook(sameIcon ? &look : nullptr);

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
  qlist.Get(static_cast<std::int32_t>(std::lower_bound(texts.begin(), texts.end(), qlist.Buffer().TEXTO.View()) -
                                      texts.begin() + 1));
}

}  // namespace kw::tree
