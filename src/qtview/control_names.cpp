/*
 * Finds a control's name by exact, case-sensitive match on both window and label in a constant
 * table. The returned view points at a string literal, so it outlives the arguments.
 */
#include "qtview/control_names.hpp"

namespace kw::qtview {
namespace {

struct ExtraName {
  std::string_view window;
  std::string_view label;
  std::string_view name;  // UTF-8
};

constexpr ExtraName kExtraNames[] = {
    {"kwomd$kwomd001", "?List2", "Ir a la opción"},
    {"kwomd$kwomd001", "?Button4", "Ocultar el menú"},
};

}  // namespace

std::string_view ExtraControlName(std::string_view window, std::string_view label) {
  for (const auto& n : kExtraNames) {
    if (n.window == window && n.label == label) return n.name;
  }
  return {};
}

}  // namespace kw::qtview
