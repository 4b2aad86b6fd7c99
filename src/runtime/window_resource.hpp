// The description of a window as a resource holds it: the window's size, font and
// colour, and its controls in their order (which is also the tab order), each with its
// field number, kind, position in dialog units, texts, format, looks and binding.
// A view draws a window from this description alone. Texts are Latin-1.
// Constant data: any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kw {

enum class ControlKind : std::uint8_t {
  Button,
  List,      // a list; a tree when its format says so
  DropList,  // a drop-down list
  Sheet,
  Tab,
  Check,
  Entry,
};

// Windows colour reference 0x00BBGGRR; kNoColour leaves the parent's colour showing.
using Colour = std::int32_t;
constexpr Colour kNoColour = -1;
constexpr Colour Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

struct FontDesc {
  std::string_view face{};  // empty: the window's font
  std::int32_t points = 0;
  bool bold = false;
};

struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;  // kDefaultSize: follows from the control's text
  std::int32_t height = 0;

  bool operator==(const Rect&) const = default;
};
constexpr std::int32_t kDefaultSize = -1;

// What a control shows or edits, by its place in the bindings given when the window is
// prepared.
enum class BindingSlot : std::int8_t { None = -1, First = 0, Second = 1, Third = 2, Fourth = 3 };

struct ControlDesc {
  std::int32_t field = 0;
  std::string_view label{};  // "?List1"
  ControlKind kind = ControlKind::Button;
  Rect at{};
  std::int32_t parent = 0;  // field of the sheet or tab that holds it; 0 = the window
  std::string_view text{};  // caption; "&" marks the access key
  std::string_view tip{};
  std::string_view message{};  // status-bar message
  // What a screen reader calls the control where its drawn text is blank, an icon or
  // internal; empty: its text, else its tip.
  std::string_view accessibleName{};
  std::string_view format{};  // list format, or the entry's picture
  FontDesc font{};
  Colour background = kNoColour;
  std::string_view icon{};
  std::string_view cursor{};
  BindingSlot binding = BindingSlot::None;
  std::int32_t dropRows = 0;   // rows a drop-down list shows when opened
  std::int32_t maxLength = 0;  // characters an entry takes
};

struct WindowDesc {
  std::string_view name{};
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::string_view title{};
  FontDesc font{};
  Colour background = kNoColour;
  std::span<const ControlDesc> controls{};

  const ControlDesc* Control(std::int32_t field) const {
    for (const auto& c : controls) {
      if (c.field == field) return &c;
    }
    return nullptr;
  }
};

}  // namespace kw
