// A tiny window for the tests of the window model and the window manager: an entry, a
// check box, a list and a button, bound to a small procedure's data.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/bindings.hpp"
#include "runtime/fixed_text.hpp"
#include "runtime/record_queue.hpp"
#include "runtime/threads.hpp"
#include "runtime/window.hpp"

namespace kw::testing {

enum Field : std::int32_t { kName = 1, kExact = 2, kList = 3, kOk = 4 };

// clang-format off
inline constexpr ControlDesc kControls[] = {
    {.field = kName, .label = "?LOC:NAME", .kind = ControlKind::Entry, .binding = BindingSlot::First, .maxLength = 6},
    {.field = kExact, .label = "?LOC:EXACT", .kind = ControlKind::Check, .text = "Exacto",
     .binding = BindingSlot::Second},
    {.field = kList, .label = "?List1", .kind = ControlKind::List, .binding = BindingSlot::Third},
    {.field = kOk, .label = "?Ok", .kind = ControlKind::Button, .text = "&Aceptar"},
};
inline constexpr WindowDesc kDesc{.name = "test$window", .width = 120, .height = 80, .title = "Prueba",
                                  .controls = kControls};
// clang-format on

struct Item {
  Text<12> TEXTO;
};

inline ListRow RowOf(const Item& item) { return ListRow{.text = item.TEXTO.Str()}; }

// The procedure data the window is bound to, and the window.
struct TestProcedure {
  Text<10> name;
  std::uint8_t exact = 0;
  Queue<Item> items;
  std::unique_ptr<Window> window;

  TestProcedure() {
    for (const char* t : {"Uno", "Dos", "Tres"}) {
      items.Buffer().TEXTO = t;
      items.Add();
    }
    std::vector<std::unique_ptr<Binding>> bindings;
    bindings.push_back(std::make_unique<TextBinding<Text<10>>>(name));
    bindings.push_back(std::make_unique<ByteBinding>(exact));
    bindings.push_back(std::make_unique<QueueListBinding<Item>>(items, &RowOf));
    window = std::make_unique<Window>(kDesc, std::move(bindings));
  }
};

// Takes whatever waits in the calling thread's queue.
inline std::vector<Event> DrainQueue() {
  std::vector<Event> out;
  auto& queue = threads::Queue();
  while (auto e = queue.TryTake()) {
    out.push_back(std::move(*e));
    queue.Done();
  }
  return out;
}

}  // namespace kw::testing
