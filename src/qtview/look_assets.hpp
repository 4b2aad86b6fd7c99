// What a window's layout names for its look: the faces, mapped to metric-compatible free
// faces so that a layout keeps its proportions; the icons and cursors, by file; the colours.
// GUI thread, after the application object exists.
#pragma once

#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <string_view>

#include "runtime/window_resource.hpp"

namespace kw::qtview {

// Registers the substitutions once; later calls do nothing.
void InstallFontSubstitutions();

// The font a description names; `fallback` stands for an empty face or a size of 0. A
// face the system lacks is named by the substitute it is drawn in.
QFont FontOf(const FontDesc& desc, const QFont& fallback);

// An icon or a cursor by the file name the layout gives ("expandir.ico", "mano.cur");
// a null icon or the arrow cursor when there is no such image.
QIcon IconNamed(std::string_view file);
QCursor CursorNamed(std::string_view file);

// A colour reference (0x00BBGGRR) as a Qt colour; invalid for kNoColour.
QColor ColourOf(Colour colour);

}  // namespace kw::qtview
