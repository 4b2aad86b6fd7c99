// The menu window's resource by what a wrong control would break: fields and labels that
// name one control each, parents that hold their children, siblings that do not overlap,
// each binding on the control that shows its data, a name for every control a screen
// reader reaches. The captions and names are read back from the running demo by
// tests/app/desktop_checks.py, the rights labels by the golden traces; what nothing else
// reads back is pinned at the end, and after it what the tree list's display tells the
// view.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "menu/menu_window.hpp"
#include "runtime/latin1.hpp"
#include "runtime/window.hpp"
#include "runtime/window_resource.hpp"
#include "tree/navigation.hpp"
#include "tree/procedure_data.hpp"
#include "tree/tree_builder.hpp"

namespace {

using kw::BindingSlot;
using kw::ControlDesc;
using kw::ControlKind;
using kw::Rect;
using kw::menu::MenuField;

constexpr kw::Colour kWindowColour = kw::Rgb(200, 222, 227);
constexpr kw::Colour kWhite = kw::Rgb(255, 255, 255);

const kw::WindowDesc& Menu() { return kw::menu::MenuWindowResource(); }

bool IsContainer(ControlKind kind) { return kind == ControlKind::Sheet || kind == ControlKind::Tab; }

// The rectangle a control is known to cover: a control sized by its text covers at least
// its corner.
Rect Covered(const ControlDesc& c) {
  Rect r = c.at;
  if (r.width == kw::kDefaultSize) r.width = 1;
  if (r.height == kw::kDefaultSize) r.height = 1;
  return r;
}

bool Holds(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// What a screen reader calls a control: its own accessible name, else its caption
// without the access-key marker, else its tip.
std::string SpokenName(const ControlDesc& c) {
  if (!c.accessibleName.empty()) return std::string(c.accessibleName);
  std::string text(c.text);
  std::erase(text, '&');
  return text.empty() ? std::string(c.tip) : text;
}

TEST(MenuWindow, WindowAsDescribed) {
  const auto& w = Menu();
  EXPECT_EQ(w.name, "kwomd$kwomd001");
  EXPECT_EQ(w.width, 215);
  EXPECT_EQ(w.height, 374);
  EXPECT_EQ(w.title, "");
  EXPECT_EQ(w.font.face, "MS Sans Serif");
  EXPECT_EQ(w.font.points, 8);
  EXPECT_FALSE(w.font.bold);
  EXPECT_EQ(w.background, kWindowColour);
}

// The controls come in tab order, numbered from 1 without a gap, and each label (the
// name the rights are asked for) names one control, whatever its case.
TEST(MenuWindow, FieldsAndLabelsNameOneControlEach) {
  const auto& w = Menu();
  ASSERT_EQ(w.controls.size(), std::size_t{+MenuField::Button8});
  std::set<std::string> labels;
  for (std::size_t i = 0; i < w.controls.size(); ++i) {
    const auto& c = w.controls[i];
    SCOPED_TRACE(std::string(c.label));
    EXPECT_EQ(c.field, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(w.Control(c.field), &c);
    EXPECT_TRUE(c.label.starts_with('?'));
    EXPECT_TRUE(labels.insert(kw::Upper(c.label)).second) << "a second control with this label";
  }
}

// A control sits on the window or on a tab that comes before it in tab order; a tab
// sits on a sheet. Each one lies inside what holds it.
TEST(MenuWindow, ParentsComeFirstAndHoldTheirChildren) {
  const auto& w = Menu();
  const Rect window{0, 0, w.width, w.height};
  for (const auto& c : w.controls) {
    SCOPED_TRACE(std::string(c.label));
    if (c.parent == 0) {
      EXPECT_NE(c.kind, ControlKind::Tab) << "a tab outside a sheet";
      EXPECT_TRUE(Holds(window, Covered(c)));
      continue;
    }
    const auto* parent = w.Control(c.parent);
    ASSERT_NE(parent, nullptr);
    EXPECT_LT(parent->field, c.field);
    EXPECT_EQ(parent->kind, c.kind == ControlKind::Tab ? ControlKind::Sheet : ControlKind::Tab);
    EXPECT_TRUE(Holds(parent->at, Covered(c))) << "outside " << parent->label;
  }
}

TEST(MenuWindow, SiblingsDoNotOverlap) {
  const auto& w = Menu();
  for (const auto& a : w.controls) {
    for (const auto& b : w.controls) {
      if (a.field >= b.field || a.parent != b.parent) continue;
      EXPECT_FALSE(Overlap(Covered(a), Covered(b))) << a.label << " and " << b.label;
    }
  }
}

// The tree list shows the nodes, the drop-down list the node texts, the check box and
// the entry the find settings: each binding is on one control, of the kind that shows
// its data, and reaches the data it is meant for.
TEST(MenuWindow, EachBindingShowsItsOwnData) {
  const auto& w = Menu();
  std::set<BindingSlot> slots;
  for (const auto& c : w.controls) {
    const bool shows = c.kind != ControlKind::Button && !IsContainer(c.kind);
    EXPECT_EQ(c.binding != BindingSlot::None, shows) << c.label;
    if (c.binding != BindingSlot::None) {
      EXPECT_TRUE(slots.insert(c.binding).second) << c.label;
    }
  }

  kw::tree::ProcedureData data;
  for (int i = 0; i < 3; ++i) data.QPRC.Add();
  for (int i = 0; i < 2; ++i) data.QLIST.Add();
  data.loc.EXACT = 1;
  data.loc.FIND = "bodega";
  const auto window = kw::menu::PrepareMenuWindow(data);
  // A list holds the rows of its queue: a row past them is refused.
  const auto holds = [&](MenuField field, std::int32_t row) {
    return !window->Refuses(kw::user::SelectRow{.field = +field, .row = row}).has_value();
  };
  EXPECT_TRUE(holds(MenuField::List1, 3));
  EXPECT_FALSE(holds(MenuField::List1, 4));
  EXPECT_TRUE(holds(MenuField::List2, 2));
  EXPECT_FALSE(holds(MenuField::List2, 3));
  window->Display();
  const auto state = window->State();
  EXPECT_EQ(state.controls.at(std::size_t(+MenuField::LocExact - 1)).contents, "1");
  EXPECT_EQ(state.controls.at(std::size_t(+MenuField::LocFind - 1)).contents, "bodega");
}

// The entry takes as many characters as the text it edits holds, no more (they would be
// cut) and no fewer; a drop-down list opens showing rows.
TEST(MenuWindow, EntryTakesWhatItsTextHoldsAndDropDownShowsRows) {
  for (const auto& c : Menu().controls) {
    if (c.kind == ControlKind::Entry) {
      EXPECT_EQ(std::size_t(c.maxLength), decltype(kw::tree::Locals::FIND)::kWidth);
    }
    if (c.kind == ControlKind::DropList) {
      EXPECT_GT(c.dropRows, 0) << c.label;
    }
  }
}

// Every control a screen reader reaches says what it is, and no two say the same.
// Access keys: one at most per caption, a letter, never the same twice.
TEST(MenuWindow, NamesAndAccessKeysAreTheirOwn) {
  std::set<std::string> names;
  std::set<char> keys;
  for (const auto& c : Menu().controls) {
    SCOPED_TRACE(std::string(c.label));
    const std::string name = SpokenName(c);
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(names.insert(name).second) << "\"" << name << "\" twice";
    const auto amp = c.text.find('&');
    if (amp == std::string_view::npos) continue;
    ASSERT_LT(amp + 1, c.text.size());
    EXPECT_EQ(c.text.find('&', amp + 1), std::string_view::npos);
    const char key = kw::UpperLatin1(c.text[amp + 1]);
    EXPECT_TRUE(key >= 'A' && key <= 'Z');
    EXPECT_TRUE(keys.insert(key).second) << "access key " << key << " twice";
  }
}

// What the user types in or picks from is white, the sheet shows the window's colour,
// and every image the window names ships with the view.
TEST(MenuWindow, LooksFollowTheControlsAndImagesShip) {
  for (const auto& c : Menu().controls) {
    SCOPED_TRACE(std::string(c.label));
    const bool input = c.kind == ControlKind::List || c.kind == ControlKind::DropList || c.kind == ControlKind::Entry;
    const kw::Colour expected = input ? kWhite : c.kind == ControlKind::Sheet ? kWindowColour : kw::kNoColour;
    EXPECT_EQ(c.background, expected);
    for (const std::string_view image : {c.icon, c.cursor}) {
      if (image.empty()) continue;
      EXPECT_TRUE(std::filesystem::is_regular_file(KWOMD_ASSETS_DIR "/" + std::string(image))) << image;
    }
  }
}

// The menu's own texts and looks that no other test reads back: the tree list's and the
// drop-down list's formats and fonts, the tips and messages a screen reader does not
// speak, the access key, and which button shows which image.
TEST(MenuWindow, TextsNothingElsePins) {
  const auto& w = Menu();
  const auto* tree = w.Control(+MenuField::List1);
  EXPECT_EQ(tree->format, "88L(2)*ITQ'Nombre del Procedimiento'");
  EXPECT_EQ(tree->font.face, "Arial");
  EXPECT_EQ(tree->font.points, 8);
  EXPECT_TRUE(tree->font.bold);
  EXPECT_EQ(tree->cursor, "mano.cur");
  EXPECT_EQ(w.Control(+MenuField::List2)->format, "400L|M@s100@");
  EXPECT_EQ(w.Control(+MenuField::List2)->dropRows, 35);
  EXPECT_EQ(w.Control(+MenuField::LocExact)->tip, "Buscar Exactamente");
  EXPECT_EQ(w.Control(+MenuField::LocFind)->message, "Buscar");
  EXPECT_EQ(w.Control(+MenuField::Button7)->text, "&Expandir Todo");
  EXPECT_EQ(w.Control(+MenuField::Button7)->icon, "expandir.ico");
  EXPECT_EQ(w.Control(+MenuField::Button4)->icon, "subir1.ico");
  EXPECT_EQ(w.Control(+MenuField::Button8)->icon, "contraer.ico");
}

// The tree list's display against the records: after any mix of walks, branches opened
// in the list, records written by others and the index made again, with or without a
// display in between, what the view is told is what a display that read every record
// would tell: the rows when anything but a level changed, the levels alone when only
// they did, nothing when nothing did.
TEST(MenuWindow, TheTreeListShowsWhatTheRecordsHoldAfterAnyChange) {
  struct Told final : kw::WindowObserver {
    std::vector<std::string> calls;
    static std::string Of(const std::vector<kw::ListRow>& rows) {
      std::string s;
      for (const auto& r : rows) {
        s += " " + r.text + ":" + std::to_string(r.level) + ":" + std::to_string(r.normalFg) + "," +
             std::to_string(r.normalBg) + "," + std::to_string(r.selectedFg) + "," + std::to_string(r.selectedBg) +
             "," + std::to_string(r.icon);
      }
      return s;
    }
    void RowsChanged(std::int32_t field, const std::vector<kw::ListRow>& rows) override {
      if (field == +MenuField::List1) calls.push_back("Rows" + Of(rows));
    }
    void LevelsChanged(std::int32_t field, const std::vector<kw::ListRow>& rows) override {
      if (field == +MenuField::List1) calls.push_back("Levels" + Of(rows));
    }
    kw::Button AskMessageBox(const kw::MessageBoxRequest&) override { return kw::Button::Ok; }
  };
  using Data = kw::tree::ProcedureData;
  struct Step {
    const char* name;
    std::function<void(Data&, kw::Window&)> apply;
    bool shows = false;  // whether the step hands the view the rows
  };
  const auto display = Step{"display", [](Data&, kw::Window& w) { w.Display(); }, true};
  const auto collapse = Step{"collapse all", [](Data& d, kw::Window&) { kw::tree::CollapseAll(d); }};
  const auto expand = Step{"expand all", [](Data& d, kw::Window&) { kw::tree::ExpandAll(d); }};
  const auto branch = [](std::int32_t row, bool open) {
    return Step{"a branch in the list",
                [=](Data&, kw::Window& w) {
                  static_cast<void>(w.Take(kw::user::OpenBranch{+MenuField::List1, row, open}));
                },
                true};
  };
  const auto text = [](std::int32_t row, const char* t) {
    return Step{"a text written", [=](Data& d, kw::Window&) { d.QPRC.MutableAt(row).TEXTO = t; }};
  };
  const auto icon = [](std::int32_t row, std::int32_t i) {
    return Step{"an icon written", [=](Data& d, kw::Window&) { d.QPRC.MutableAt(row).ICONO = i; }};
  };
  const auto finish = Step{"the index made again", [](Data& d, kw::Window&) { kw::tree::FinishNodes(d); }};
  // Another tree's queue, as many changes old as this one's, put in its place.
  const auto replace = Step{"the queue replaced", [](Data& d, kw::Window&) {
                              kw::usercontext::NodeQueue other;
                              for (std::int32_t i = 1; i <= d.QPRC.Records(); ++i) {
                                other.Buffer() = d.QPRC.At(i);
                                other.Buffer().TEXTO = "Otro " + std::to_string(i);
                                other.Add();
                              }
                              while (other.Changes() < d.QPRC.Changes()) other.MutableAt(1);
                              d.QPRC = other;
                              kw::tree::FinishNodes(d);
                            }};
  const std::vector<std::vector<Step>> sequences = {
      {display, collapse, display, display, expand, display, branch(1, false), branch(1, true), display},
      {text(3, "Nuevo"), collapse, display, expand, display},
      {collapse, text(2, "Nuevo"), finish, expand, display, collapse, display},
      {icon(2, 7), collapse, display, expand, display, icon(2, 0), finish, collapse, display},
      {collapse, display, replace, expand, display, branch(2, false), display},
      {expand, display, text(4, "Nuevo"), branch(1, false), display, collapse, display},
  };
  for (std::size_t n = 0; n < sequences.size(); ++n) {
    SCOPED_TRACE("sequence " + std::to_string(n + 1));
    Data data;
    for (const auto& [t, level] : {std::pair{"Sistema", 1},
                                   {"Procesos", 2},
                                   {"Cotizaciones", 3},
                                   {"Consultas", 2},
                                   {"Cotizaciones", 3},
                                   {"Ayuda", 1},
                                   {"Acerca de", 2}}) {
      data.QPRC.Buffer() = kw::usercontext::NodeRecord{};
      data.QPRC.Buffer().TEXTO = t;
      data.QPRC.Buffer().LEVEL = level;
      data.QPRC.Add();
    }
    kw::tree::FinishNodes(data);
    // The rows as a display that reads every record sees them.
    const auto records = [&] {
      std::vector<kw::ListRow> rows;
      for (std::int32_t i = 1; i <= data.QPRC.Records(); ++i) {
        const auto& r = data.QPRC.At(i);
        rows.push_back(
            {std::string(r.TEXTO.Clipped()), r.NORMALFG, r.NORMALBG, r.SELECTEDFG, r.SELECTEDBG, r.ICONO, r.LEVEL});
      }
      return rows;
    };
    auto window = kw::menu::PrepareMenuWindow(data);
    Told* told = nullptr;
    kw::SetViewFactory([&](const kw::Window&) {
      auto v = std::make_unique<Told>();
      told = v.get();
      return v;
    });
    window->Open();
    kw::SetViewFactory(nullptr);
    ASSERT_NE(told, nullptr);
    std::vector<kw::ListRow> shown = records();
    for (const auto& step : sequences[n]) {
      SCOPED_TRACE(step.name);
      told->calls.clear();
      step.apply(data, *window);
      std::vector<std::string> expected;
      if (step.shows) {
        const auto now = records();
        bool levels = false;
        bool rows = now.size() != shown.size();
        for (std::size_t i = 0; !rows && i < now.size(); ++i) {
          levels = levels || now[i].level != shown[i].level;
          auto same = now[i];
          same.level = shown[i].level;
          rows = !(same == shown[i]);
        }
        if (rows) expected.push_back("Rows" + Told::Of(now));
        if (!rows && levels) expected.push_back("Levels" + Told::Of(now));
        shown = now;
      }
      EXPECT_EQ(told->calls, expected);
    }
    window->Close();
  }
}

}  // namespace
