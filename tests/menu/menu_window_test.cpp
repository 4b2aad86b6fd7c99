// The menu window's resource: the controls the user sees, by field number, with their
// kinds, positions, texts, formats, looks and bindings, in their tab order.
#include <gtest/gtest.h>

#include <string>

#include "menu/menu_window.hpp"
#include "runtime/window_resource.hpp"

namespace {

using kw::BindingSlot;
using kw::ControlKind;

constexpr kw::Colour kWindowColour = kw::Rgb(200, 222, 227);
constexpr kw::Colour kWhite = kw::Rgb(255, 255, 255);

struct ExpectedControl {
  int field;
  const char* label;
  ControlKind kind;
  kw::Rect at;
  const char* text;
  const char* icon;
  BindingSlot binding;
};

constexpr ExpectedControl kExpected[] = {
    {1, "?Button1", ControlKind::Button, {3, 58, 207, 14}, "Definidos por Usuario", "", BindingSlot::None},
    {2, "?List1", ControlKind::List, {4, 73, 205, 298}, "", "", BindingSlot::First},
    {3, "?Sheet1", ControlKind::Sheet, {5, 4, 205, 54}, "", "", BindingSlot::None},
    {4, "?Tab1", ControlKind::Tab, {5, 4, 205, 54}, "", "", BindingSlot::None},
    {5, "?List2", ControlKind::DropList, {19, 19, 173, 10}, "", "", BindingSlot::Second},
    {6, "?LOC:EXACT", ControlKind::Check, {193, 19, kw::kDefaultSize, kw::kDefaultSize}, "Exactamente", "",
     BindingSlot::Third},
    {7, "?LOC:FIND", ControlKind::Entry, {7, 19, 11, 10}, "", "", BindingSlot::Fourth},
    {8, "?Button7", ControlKind::Button, {79, 33, 59, 22}, "&Expandir Todo", "expandir.ico", BindingSlot::None},
    {9, "?Button4", ControlKind::Button, {146, 33, 59, 22}, "", "subir1.ico", BindingSlot::None},
    {10, "?Button8", ControlKind::Button, {13, 33, 59, 22}, "Contraer Todo", "contraer.ico", BindingSlot::None},
};

TEST(MenuWindow, WindowAsDescribed) {
  const auto& w = kw::menu::MenuWindowResource();
  EXPECT_EQ(w.name, "kwomd$kwomd001");
  EXPECT_EQ(w.width, 215);
  EXPECT_EQ(w.height, 374);
  EXPECT_EQ(w.title, "");
  EXPECT_EQ(w.font.face, "MS Sans Serif");
  EXPECT_EQ(w.font.points, 8);
  EXPECT_FALSE(w.font.bold);
  EXPECT_EQ(w.background, kWindowColour);
}

TEST(MenuWindow, ControlsInTabOrder) {
  const auto& w = kw::menu::MenuWindowResource();
  ASSERT_EQ(w.controls.size(), std::size(kExpected));
  for (std::size_t i = 0; i < w.controls.size(); ++i) {
    const auto& c = w.controls[i];
    const auto& e = kExpected[i];
    SCOPED_TRACE(e.label);
    EXPECT_EQ(c.field, e.field);
    EXPECT_EQ(c.label, e.label);
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(c.at.x, e.at.x);
    EXPECT_EQ(c.at.y, e.at.y);
    EXPECT_EQ(c.at.width, e.at.width);
    EXPECT_EQ(c.at.height, e.at.height);
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ(c.icon, e.icon);
    EXPECT_EQ(c.binding, e.binding);
  }
}

TEST(MenuWindow, ListsEntryAndCheckBoxLooks) {
  const auto& w = kw::menu::MenuWindowResource();
  const auto* tree = w.Control(2);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->format, "88L(2)*ITQ'Nombre del Procedimiento'");
  EXPECT_EQ(tree->font.face, "Arial");
  EXPECT_EQ(tree->font.points, 8);
  EXPECT_TRUE(tree->font.bold);
  EXPECT_EQ(tree->cursor, "mano.cur");
  EXPECT_EQ(tree->background, kWhite);

  const auto* sheet = w.Control(3);
  EXPECT_EQ(sheet->background, kWindowColour);
  EXPECT_EQ(w.Control(4)->parent, 3);

  const auto* texts = w.Control(5);
  EXPECT_EQ(texts->format, "400L|M@s100@");
  EXPECT_EQ(texts->dropRows, 35);
  EXPECT_EQ(texts->background, kWhite);

  const auto* exact = w.Control(6);
  EXPECT_EQ(exact->tip, "Buscar Exactamente");

  const auto* find = w.Control(7);
  EXPECT_EQ(find->tip, "Buscar");
  EXPECT_EQ(find->message, "Buscar");
  EXPECT_EQ(find->maxLength, 255);
  EXPECT_EQ(find->background, kWhite);

  for (int field = 5; field <= 10; ++field) EXPECT_EQ(w.Control(field)->parent, 4) << field;
}

}  // namespace
