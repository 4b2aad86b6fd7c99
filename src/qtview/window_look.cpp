/*
 * Copies a window's description field by field into a plain value, which ViewHub::Open compares
 * with a spare view's look to decide whether that view can be reopened.
 */
#include "qtview/window_look.hpp"

namespace kw::qtview {

WindowLook CopyLook(const WindowDesc& desc) {
  WindowLook look;
  look.name = std::string(desc.name);
  look.width = desc.width;
  look.height = desc.height;
  look.fontFace = std::string(desc.font.face);
  look.points = desc.font.points;
  look.bold = desc.font.bold;
  look.background = desc.background;
  // The order is kept because WindowView::Build raises each control as it makes it, so a later one
  // lies over an earlier sibling.
  for (const auto& c : desc.controls) {
    // A member not copied below would keep its default, and two looks differing only there would
    // compare equal.
    ControlLook l;
    l.field = c.field;
    l.label = std::string(c.label);
    l.kind = c.kind;
    l.at = c.at;
    l.parent = c.parent;
    l.text = std::string(c.text);
    l.tip = std::string(c.tip);
    l.message = std::string(c.message);
    l.format = std::string(c.format);
    l.accessibleName = std::string(c.accessibleName);
    l.fontFace = std::string(c.font.face);
    l.points = c.font.points;
    l.bold = c.font.bold;
    l.background = c.background;
    l.icon = std::string(c.icon);
    l.cursor = std::string(c.cursor);
    l.dropRows = c.dropRows;
    l.maxLength = c.maxLength;
    look.controls.push_back(std::move(l));
  }
  return look;
}

}  // namespace kw::qtview
