// Find with any find text: the comparison alone against any node text, and Find itself
// on the real menu tree, which must select the first matching row from where it starts
// and nothing when no row matches.
#include <string>

#include "fuzz_check.hpp"
#include "menu/menu_window.hpp"
#include "runtime/latin1.hpp"
#include "runtime/threads.hpp"
#include "tree/menu_fields.hpp"
#include "tree/navigation.hpp"
#include "tree/tree_builder.hpp"

namespace {

using kw::tree::MenuField;

bool Expected(std::string_view find, std::string_view text, bool exact) {
  const auto f = kw::UpperClipped(find);
  const auto t = kw::UpperClipped(text);
  return exact ? f == t : t.find(f) != std::string::npos;
}

kw::tree::ProcedureData& Menu() {
  static kw::tree::ProcedureData* data = [] {
    auto* d = new kw::tree::ProcedureData;  // one tree for the whole run
    d->window = kw::menu::PrepareMenuWindow(*d);
    kw::tree::BuildTree(*d);
    return d;
  }();
  return *data;
}

void Drain() {
  auto& queue = kw::threads::Queue();
  while (queue.TryTake()) queue.Done();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::fuzz::Fields fields(data, size);
  const auto flags = fields.Byte();
  const auto startRow = fields.Byte();
  const auto text = fields.Text();
  const auto find = fields.Rest();
  const bool exact = (flags & 1) != 0;

  FUZZ_CHECK(kw::tree::FindMatches(find, text, exact) == Expected(find, text, exact));
  FUZZ_CHECK(kw::tree::FindMatches(find, find, exact));
  (void)kw::tree::NotFoundText(find);

  auto& menu = Menu();
  auto& window = *menu.window;
  const std::int32_t rows = menu.QPRC.Records();
  FUZZ_CHECK(rows > 0);
  menu.loc.FIND = find;
  menu.loc.EXACT = exact ? 1 : 0;
  menu.findFromTop = (flags & 2) != 0;
  const std::int32_t before = startRow % (rows + 2);
  window.Select(+MenuField::List1, before);
  kw::tree::Find(menu);
  Drain();

  const std::string stored(menu.loc.FIND.View());
  const std::int32_t after = window.Choice(+MenuField::List1);
  if (!exact && menu.loc.FIND.IsBlank()) {
    FUZZ_CHECK(after == before);  // nothing to look for
    return 0;
  }
  const std::int32_t from = (flags & 2) != 0 ? 1 : before + 1;
  std::int32_t first = 0;
  for (std::int32_t row = std::max(from, 1); row <= rows && first == 0; ++row) {
    if (Expected(stored, menu.QPRC.At(row).TEXTO.View(), exact)) first = row;
  }
  // Without a view the prompt takes its safe answer, No, and the selection stays.
  FUZZ_CHECK(after == (first != 0 ? first : before));
  return 0;
}
