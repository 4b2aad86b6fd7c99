// A window's description copied out of its resource, with texts of its own, so that the
// view on the GUI thread holds nothing that belongs to the window's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/window_resource.hpp"

namespace kw::qtview {

struct ControlLook {
  std::int32_t field = 0;
  std::string label;
  ControlKind kind = ControlKind::Button;
  Rect at{};
  std::int32_t parent = 0;
  std::string text, tip, message, format;
  std::string accessibleName;
  std::string fontFace;
  std::int32_t points = 0;
  bool bold = false;
  Colour background = kNoColour;
  std::string icon, cursor;
  std::int32_t dropRows = 0;
  std::int32_t maxLength = 0;

  bool operator==(const ControlLook&) const = default;
};

struct WindowLook {
  std::string name;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::string fontFace;
  std::int32_t points = 0;
  bool bold = false;
  Colour background = kNoColour;
  std::vector<ControlLook> controls;

  bool operator==(const WindowLook&) const = default;
};

WindowLook CopyLook(const WindowDesc& desc);

}  // namespace kw::qtview
