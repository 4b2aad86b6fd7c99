#include "tree/navigation.hpp"

#include <algorithm>
#include <cstdlib>

#include "runtime/codes.hpp"
#include "runtime/latin1.hpp"
#include "tree/menu_fields.hpp"

namespace kw::tree {
namespace {

std::int32_t Depth(std::int32_t level) { return std::abs(level); }

}  // namespace

void CollapseAll(ProcedureData& data) {
  auto& qprc = data.QPRC;
  const std::int32_t n = qprc.Records();
  // In place: the read of entry 1 below leaves the buffer as reading and writing back
  // each entry would.
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t next = i < n ? Depth(qprc.At(i + 1).LEVEL) : 0;
    auto& level = qprc.MutableAt(i).LEVEL;
    const std::int32_t d = Depth(level);
    level = d < next ? -d : d;
  }
  data.loc.ROW = 1;
  qprc.Get(1);
  data.window->Display();
}

void OpenEveryNode(NodeQueue& qprc) {
  const std::int32_t n = qprc.Records();
  for (std::int32_t i = 1; i <= n; ++i) {
    auto& level = qprc.MutableAt(i).LEVEL;
    level = Depth(level);
  }
  // The buffer ends as the loop of reads and writes would leave it: the last entry.
  qprc.Get(n);
}

void ExpandAll(ProcedureData& data) {
  OpenEveryNode(data.QPRC);
  data.loc.ROW = 1;
  data.QPRC.Get(1);
  data.window->Display();
}

bool FindMatches(std::string_view find, std::string_view text, bool exact) {
  const std::string needle = UpperClipped(find);
  const std::string hay = UpperClipped(text);
  if (exact) return needle == hay;
  return hay.find(needle) != std::string::npos;
}

std::string NotFoundText(std::string_view find) {
  return "'" + std::string(Clip(find)) + "' not found.\r\n\r\nContinue search from beginning?";
}

void Find(ProcedureData& data) {
  auto& qprc = data.QPRC;
  auto& window = *data.window;
  const bool exact = data.loc.EXACT != 0;

  // An empty text in contained mode would match every row; there is nothing to look for.
  if (!exact && data.loc.FIND.IsBlank()) {
    data.findFromTop = false;
    return;
  }

  bool found = false;
  const std::int32_t start = data.findFromTop ? 1 : window.Choice(+MenuField::List1) + 1;
  data.findFromTop = false;
  const std::int32_t n = qprc.Records();
  const std::string needle = UpperClipped(data.loc.FIND.View());
  std::string hay;  // one buffer for every row's upper-case text
  std::int32_t position = std::max(start, 1);
  for (; position <= n; ++position) {
    hay.assign(qprc.At(position).TEXTO.Clipped());
    for (char& c : hay) c = UpperLatin1(c);
    found = exact ? hay == needle : hay.find(needle) != std::string::npos;
    if (found) break;
  }
  // The buffer holds the entry read last, as reading each one in turn would leave it.
  if (found) {
    qprc.Get(position);
  } else if (std::max(start, 1) <= n) {
    qprc.Get(n);
  }

  if (found) {
    window.SetProperty(+MenuField::List1, PropertyCode::Height, 1);
    window.Select(+MenuField::List1, position);
    const std::int32_t height = window.Number(0, PropertyCode::Height) -
                                window.Number(+MenuField::List1, PropertyCode::YPos) - 1;
    window.SetProperty(+MenuField::List1, PropertyCode::Height, height);
    window.Post(EventCode::NewSelection, +MenuField::List1);
    return;
  }

  MessageBoxRequest box;
  box.text = NotFoundText(data.loc.FIND.View());
  box.caption = "Search results";
  box.icon = static_cast<std::int32_t>(Icon::Exclamation);
  box.buttons = Button::Yes | Button::No;
  if (window.MessageBox(std::move(box)) == static_cast<std::int32_t>(Button::Yes)) {
    window.Select(+MenuField::List1, 1);
    data.findFromTop = true;
    window.Post(EventCode::Accepted, +MenuField::LocFind);
  }
}

void JumpToText(ProcedureData& data) {
  auto& window = *data.window;
  OpenEveryNode(data.QPRC);
  // A failed read leaves the text list's buffer as it was; its text is used all the same.
  data.QLIST.Get(window.Choice(+MenuField::List2));
  data.QPRC.Buffer().TEXTO = data.QLIST.Buffer().TEXTO.View();
  const auto wanted = data.QPRC.Buffer().TEXTO;
  if (const auto position = data.QPRC.GetFirst([&](const NodeRecord& r) { return r.TEXTO == wanted; })) {
    window.Select(+MenuField::List1, position);
  }
  if (data.loc.EXACT != 0) {
    window.PressKey(static_cast<std::int32_t>(KeyCode::MouseLeft2));
    window.Post(EventCode::Accepted, +MenuField::List1);
  }
}

void SelectByProcedureName(ProcedureData& data) {
  if (data.loc.PREVPROCESO.IsBlank()) return;
  auto& qprc = data.QPRC;
  qprc.Buffer().PROCEDIMIENTO = UpperClipped(data.loc.PREVPROCESO.View());
  const auto wanted = qprc.Buffer().PROCEDIMIENTO;
  const auto position = qprc.GetFirst([&](const NodeRecord& r) { return r.PROCEDIMIENTO == wanted; });
  if (position == 0) return;
  OpenEveryNode(qprc);
  qprc.Get(position);
  data.window->Select(+MenuField::List1, position);
}

}  // namespace kw::tree
