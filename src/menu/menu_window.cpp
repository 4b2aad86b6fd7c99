/*
 * Holds the menu window's layout as constant data and connects its controls to the data of one
 * call. PrepareMenuWindow builds four bindings and gives them to a new Window together with the
 * layout; the controls find theirs by slot. The tree list goes through TreeListBinding, which
 * computes its rows from QPRC on demand and keeps no copy, while the drop-down list turns its
 * records into rows with TextRow.
 */
#include "menu/menu_window.hpp"

#include "tree/tree_rows.hpp"

namespace kw::menu {
namespace {

constexpr Colour kWindowColour = Rgb(200, 222, 227);
constexpr Colour kWhite = Rgb(255, 255, 255);

// Positions read as x, y, width, height: List1 starts at 73 and is 298 high, so it ends at 371 in
// a window 374 high. Accented letters are Latin-1 bytes written as hex escapes. Such an escape
// swallows any hex digit that follows it, so before a letter from a to f the literal would have to
// be split. A control's binding slot must agree with the order in which PrepareMenuWindow adds the
// bindings.
constexpr ControlDesc kControls[] = {
    // clang-format off
    {.field = +MenuField::Button1, .label = "?Button1", .kind = ControlKind::Button,
     .at = {3, 58, 207, 14}, .text = "Definidos por Usuario"},
    {.field = +MenuField::List1, .label = "?List1", .kind = ControlKind::List,
     .at = {4, 73, 205, 298}, .tip = "Nombre del Procedimiento",
     .format = "88L(2)*ITQ'Nombre del Procedimiento'", .font = {"Arial", 8, true},
     .background = kWhite, .cursor = "mano.cur", .binding = BindingSlot::First},
    {.field = +MenuField::Sheet1, .label = "?Sheet1", .kind = ControlKind::Sheet,
     .at = {5, 4, 205, 54}, .accessibleName = "B\xFAsqueda y navegaci\xF3n", .background = kWindowColour},
    {.field = +MenuField::Tab1, .label = "?Tab1", .kind = ControlKind::Tab,
     .at = {5, 4, 205, 54}, .parent = +MenuField::Sheet1, .accessibleName = "B\xFAsqueda"},
    {.field = +MenuField::List2, .label = "?List2", .kind = ControlKind::DropList,
     .at = {19, 19, 173, 10}, .parent = +MenuField::Tab1, .accessibleName = "Ir a la opci\xF3n",
     .format = "400L|M@s100@", .background = kWhite, .binding = BindingSlot::Second, .dropRows = 35},
    {.field = +MenuField::LocExact, .label = "?LOC:EXACT", .kind = ControlKind::Check,
     .at = {193, 19, kDefaultSize, kDefaultSize}, .parent = +MenuField::Tab1, .text = "Exactamente",
     .tip = "Buscar Exactamente", .binding = BindingSlot::Third},
    {.field = +MenuField::LocFind, .label = "?LOC:FIND", .kind = ControlKind::Entry,
     .at = {7, 19, 11, 10}, .parent = +MenuField::Tab1, .tip = "Buscar", .message = "Buscar",
     .format = "@s255", .background = kWhite, .binding = BindingSlot::Fourth, .maxLength = 255},
    {.field = +MenuField::Button7, .label = "?Button7", .kind = ControlKind::Button,
     .at = {79, 33, 59, 22}, .parent = +MenuField::Tab1, .text = "&Expandir Todo", .icon = "expandir.ico"},
    {.field = +MenuField::Button4, .label = "?Button4", .kind = ControlKind::Button,
     .at = {146, 33, 59, 22}, .parent = +MenuField::Tab1, .accessibleName = "Ocultar el men\xFA",
     .icon = "subir1.ico"},
    {.field = +MenuField::Button8, .label = "?Button8", .kind = ControlKind::Button,
     .at = {13, 33, 59, 22}, .parent = +MenuField::Tab1, .text = "Contraer Todo", .icon = "contraer.ico"},
    // clang-format on
};

// The title stays empty here; the menu sets it once the window is open.
constexpr WindowDesc kWindow{
    .name = "kwomd$kwomd001",
    .width = 215,
    .height = 374,
    .title = "",
    .font = {"MS Sans Serif", 8, false},
    .background = kWindowColour,
    .controls = kControls,
};

// The tree list, bound to QPRC: its rows read as tree_rows.hpp says.
class TreeListBinding final : public ListBinding {
 public:
  // Keeps a reference, so the call's data must outlive the window that owns this binding.
  explicit TreeListBinding(tree::ProcedureData& data) : data_(data) {}
  std::int32_t Count() const override { return data_.QPRC.Records(); }
  ListRow Row(std::int32_t position) const override {
    ListRow row;
    ReadRow(position, row);
    return row;
  }
  // Fills a row the caller may use again; assign lets the text keep the room it already has.
  void ReadRow(std::int32_t position, ListRow& row) const override {
    const tree::TreeRow node = tree::TreeRowOf(data_, position);
    row.text.assign(node.text);
    row.normalFg = node.look.normalFg;
    row.normalBg = node.look.normalBg;
    row.selectedFg = node.look.selectedFg;
    row.selectedBg = node.look.selectedBg;
    row.icon = node.look.icon;
    row.level = node.level;
  }
  std::int32_t Level(std::int32_t position) const override { return tree::TreeRowOf(data_, position).level; }
  Marks Mark() const override {
    const tree::TreeRowMarks marks = tree::TreeRowMarksOf(data_);
    return {marks.rows, marks.looks};
  }
  // Changes the tree's own data, so the next row read shows the new state.
  void SetOpen(std::int32_t position, bool open) override { tree::SetTreeRowOpen(data_, position, open); }

 private:
  tree::ProcedureData& data_;
};

// Starts from a default row, so that colours, icon or level left in a reused row do not show up
// beside the new text.
void TextRow(const tree::TextRecord& r, ListRow& row) {
  ListRow plain;
  plain.text.swap(row.text);  // its room, used again
  plain.text.assign(r.TEXTO.View());
  row = std::move(plain);
}

}  // namespace

const WindowDesc& MenuWindowResource() { return kWindow; }

// The order of the four calls is the slot order: First is the tree, Second QLIST, Third LOC:EXACT,
// Fourth LOC:FIND. Swapping two would tie controls to the wrong data. The bindings refer into
// `data`, which must therefore outlive the window; in MenuData it does, since a derived class's
// members are destroyed before its base.
std::unique_ptr<Window> PrepareMenuWindow(tree::ProcedureData& data) {
  std::vector<std::unique_ptr<Binding>> bindings;
  bindings.push_back(std::make_unique<TreeListBinding>(data));
  bindings.push_back(std::make_unique<QueueListBinding<tree::TextRecord>>(data.QLIST, &TextRow));
  bindings.push_back(std::make_unique<ByteBinding>(data.loc.EXACT));
  // Text<255> matches the find entry's maxLength of 255 and its "@s255" format.
  bindings.push_back(std::make_unique<TextBinding<Text<255>>>(data.loc.FIND));
  return std::make_unique<Window>(kWindow, std::move(bindings));
}

}  // namespace kw::menu
