/*
 * Keeps a window's properties by field and code, its controls' contents and selections by field,
 * and passes changes to a view when there is one. The constructor fills this state and makes the
 * window current; Open reads the variables and lists and attaches the view. User actions and
 * posted events come in through Take, which refuses them or applies them and returns the event to
 * handle. Display carries variables and list rows to the controls; Update and ApplyToVariable
 * carry contents back.
 */
#include "runtime/window.hpp"

#include <mutex>
#include <utility>

namespace kw {
namespace {

// Each window remembers the one that was current when it was made, so windows nested on one thread
// form a chain that the destructor steps back along.
thread_local Window* tCurrentWindow = nullptr;

std::mutex gFactoryMutex;
ViewFactory gFactory;

bool IsList(ControlKind kind) { return kind == ControlKind::List || kind == ControlKind::DropList; }

}  // namespace

// `desc` is kept by reference and must outlive the window. The calling thread becomes the window's
// thread, to which Post and PressKey send.
Window::Window(const WindowDesc& desc, std::vector<std::unique_ptr<Binding>> bindings)
    : desc_(desc), bindings_(std::move(bindings)), thread_(threads::Current()) {
  properties_[{0, PropertyCode::Text}] = std::string(desc_.title);
  properties_[{0, PropertyCode::Hide}] = 0;
  properties_[{0, PropertyCode::Height}] = desc_.height;
  properties_[{0, PropertyCode::YPos}] = 0;
  for (const auto& c : desc_.controls) {
    properties_[{c.field, PropertyCode::Text}] = std::string(c.text);
    properties_[{c.field, PropertyCode::Hide}] = 0;
    properties_[{c.field, PropertyCode::Disable}] = 0;
    properties_[{c.field, PropertyCode::YPos}] = c.at.y;
    properties_[{c.field, PropertyCode::Height}] = c.at.height;
    // The bare index creates the control's entry, empty and with no selection. Open, Display and
    // Update walk this map, so a control without an entry would be passed over.
    controls_[c.field];
  }
  previousCurrent_ = tCurrentWindow;
  tCurrentWindow = this;
}

Window::~Window() {
  if (open_) Close();
  if (tCurrentWindow == this) tCurrentWindow = previousCurrent_;
}

void Window::Open() {
  if (open_) return;
  open_ = true;
  tCurrentWindow = this;
  // Contents are read before the view exists, so State() below already has them and Display later
  // reports only what changed since.
  for (auto& [field, state] : controls_) {
    if (const auto* v = VariableOf(field)) state.contents = v->Get();
  }
  {
    // The lock is held while the factory runs, and the mutex is not recursive: a factory must not
    // call SetViewFactory or open a window itself.
    std::lock_guard lock(gFactoryMutex);
    if (gFactory) view_ = gFactory(*this);
  }
  if (view_) {
    for (const auto& c : desc_.controls) {
      if (const auto* list = ListOf(c.field)) {
        auto& state = controls_[c.field];
        state.shownMarks = list->Mark();
        state.shownRows.clear();
        for (std::int32_t i = 1; i <= list->Count(); ++i) state.shownRows.push_back(list->Row(i));
      }
    }
    view_->Opened(*this, State());
    // Once the thread has nothing more to do, what it did on opening is all with the view.
    readyToken_ = std::make_shared<bool>(true);
    // Close drops the only strong reference to the token, so a callback that comes after closing,
    // destruction or reopening finds it expired and never touches `this`.
    threads::Queue().WhenIdle([this, token = std::weak_ptr<bool>(readyToken_)] {
      if (!token.expired() && view_) view_->Ready();
    });
  }
}

void Window::Close() {
  if (!open_) return;
  open_ = false;
  readyToken_.reset();
  if (view_) {
    view_->Closed();
    view_.reset();
  }
}

// Gives nullptr for an unknown field, an unbound control, a kind that is no list, a slot past the
// bindings or a binding of another type, so callers need test only the result.
ListBinding* Window::ListOf(std::int32_t field) const {
  const auto* c = Control(field);
  if (!c || c->binding == BindingSlot::None || !IsList(c->kind)) return nullptr;
  const auto slot = static_cast<std::size_t>(c->binding);
  return slot < bindings_.size() ? dynamic_cast<ListBinding*>(bindings_[slot].get()) : nullptr;
}

VariableBinding* Window::VariableOf(std::int32_t field) const {
  const auto* c = Control(field);
  if (!c || c->binding == BindingSlot::None || IsList(c->kind)) return nullptr;
  const auto slot = static_cast<std::size_t>(c->binding);
  return slot < bindings_.size() ? dynamic_cast<VariableBinding*>(bindings_[slot].get()) : nullptr;
}

// `ref` only goes to the probe. Selected on a control is handed to Select, so the selection lives
// in ControlState alone and Property reads it back through Choice.
void Window::SetProperty(std::int32_t field, PropertyCode code, PropertyValue value, WindowRef ref) {
  if (auto* probe = CurrentProbe()) probe->PropertySet(ref, field, code, value);
  if (code == PropertyCode::Selected && field != 0) {
    Select(field, AsNumber(value));
    return;
  }
  properties_[{field, code}] = value;
  if (view_) view_->PropertyChanged(field, code, value);
}

PropertyValue Window::Property(std::int32_t field, PropertyCode code) const {
  if (code == PropertyCode::Selected && field != 0) return Choice(field);
  const auto it = properties_.find({field, code});
  // A property never set reads as 0: the constructor gives the window itself no Disable, so
  // Flagged finds it enabled until one is set.
  return it == properties_.end() ? PropertyValue{0} : it->second;
}

std::int32_t Window::Choice(std::int32_t field) const {
  const auto it = controls_.find(field);
  return it == controls_.end() ? 0 : it->second.selected;
}

void Window::Select(std::int32_t field, std::int32_t row) {
  if (auto* probe = CurrentProbe()) probe->RowSelected(field, row);
  // A negative row means no selection: -1 is stored and shown as 0, though the probe has heard -1.
  controls_[field].selected = row < 0 ? 0 : row;
  if (view_) view_->SelectionChanged(field, controls_[field].selected);
}

void Window::AddAlert(std::int32_t key) {
  if (auto* probe = CurrentProbe()) probe->AlertAdded(key);
  alerts_.insert(key);
}

void Window::Post(EventCode code, std::int32_t field) {
  if (auto* probe = CurrentProbe()) probe->EventPosted(code, field);
  // The window's thread runs as long as the window does: the post cannot miss.
  static_cast<void>(threads::Post(thread_, PostedEvent{code, field}));
}

void Window::PressKey(std::int32_t key) {
  if (auto* probe = CurrentProbe()) probe->KeyPressed(key);
  static_cast<void>(threads::Post(thread_, UserAction{user::PressKey{key}}));
}

// Only contents that differ from those last kept reach the view. Contents are refreshed even
// without a view, list rows only with one.
void Window::Display() {
  for (auto& [field, state] : controls_) {
    if (const auto* v = VariableOf(field)) {
      auto value = v->Get();
      if (value != state.contents) {
        state.contents = std::move(value);
        if (view_) view_->ContentsChanged(field, state.contents);
      }
    } else if (view_ && ListOf(field)) {
      PublishRows(field, false);
    }
  }
}

// Writes back the contents of each control bound to a variable, including text edited but not yet
// accepted. A variable changed since the last Display is overwritten with the older contents.
void Window::Update() {
  for (const auto& [field, state] : controls_) {
    if (auto* v = VariableOf(field)) v->Set(state.contents);
  }
}

void Window::ApplyToVariable(std::int32_t field) {
  if (auto* v = VariableOf(field)) v->Set(controls_[field].contents);
}

void Window::PublishRows(std::int32_t field, bool force) {
  const auto* list = ListOf(field);
  if (!view_ || !list) return;
  auto& state = controls_[field];
  auto& shown = state.shownRows;
  const auto count = static_cast<std::size_t>(list->Count());
  const ListBinding::Marks marks = list->Mark();
  // An empty mark never counts as unchanged, even when both are empty, so a list that gives no
  // marks has all its rows read.
  const auto held = [](const std::optional<std::uint64_t>& now, const std::optional<std::uint64_t>& then) {
    return now.has_value() && now == then;
  };
  const bool sameCount = shown.size() == count;
  // A new count, say 3 rows become 5, always counts as changed rows and takes the full read below.
  // `force` sends the rows even when nothing differs.
  bool rowsChanged = force || !sameCount;
  bool levelsChanged = false;
  if (sameCount && held(marks.rows, state.shownMarks.rows)) {
    // Nothing changed since the rows were read.
  } else if (sameCount && held(marks.looks, state.shownMarks.looks)) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::int32_t level = list->Level(static_cast<std::int32_t>(i + 1));
      if (level != shown[i].level) {
        levelsChanged = true;
        shown[i].level = level;
      }
    }
  } else {
    // Every row read over one scratch row: an unchanged row costs a comparison, not a
    // copy of its text.
    ListRow scratch;
    shown.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      list->ReadRow(static_cast<std::int32_t>(i + 1), scratch);
      ListRow& row = shown[i];
      if (scratch.level != row.level) {
        levelsChanged = true;
        // Levels are made equal first, so the comparison below sees only other differences and a
        // changed level alone does not count as a changed row.
        row.level = scratch.level;
      }
      if (!(scratch == row)) {
        rowsChanged = true;
        std::swap(row, scratch);
      }
    }
  }
  state.shownMarks = marks;
  // At most one notification goes out: when one row's text and another's level changed,
  // RowsChanged carries both.
  if (rowsChanged) {
    view_->RowsChanged(field, shown);
  } else if (levelsChanged) {
    view_->LevelsChanged(field, shown);
  }
}

Button Window::MessageBox(MessageBoxRequest request) {
  const Button answer = view_ ? view_->AskMessageBox(request) : SafeAnswer(request);
  if (auto* probe = CurrentProbe()) probe->MessageShown(request, static_cast<std::int32_t>(answer));
  return answer;
}

// Climbs from the control through its parents and ends with the window. With field 5 on sheet 2
// and Hide set only on 2, field 5 reads 0, sheet 2 reads 1 and the answer is true.
bool Window::Flagged(const ControlDesc& control, PropertyCode code) const {
  // The resource's parents form a tree; the bound stops a malformed one that loops.
  const ControlDesc* c = &control;
  for (std::size_t depth = 0; c != nullptr && depth <= desc_.controls.size(); ++depth) {
    if (Number(c->field, code) != 0) return true;
    c = c->parent != 0 ? Control(c->parent) : nullptr;
  }
  return Number(0, code) != 0;
}

std::optional<Refusal> Window::Refuses(const UserAction& action) const {
  if (std::holds_alternative<user::PressKey>(action) || std::holds_alternative<user::Close>(action)) {
    return std::nullopt;  // the window's own, not a control's
  }
  const std::int32_t field = FieldOf(action);
  const auto* control = Control(field);
  // The order decides the reason given: a control both hidden and disabled is refused as Hidden,
  // and rows are looked at last.
  if (control == nullptr) return Refusal::NoControl;
  if (Flagged(*control, PropertyCode::Hide)) return Refusal::Hidden;
  if (Flagged(*control, PropertyCode::Disable)) return Refusal::Disabled;
  // The count is taken now, not when the user acted: row 4 of a list that shrank to 3 while the
  // action was queued is refused, and an empty list refuses every row.
  const auto holds = [&](std::int32_t row) {
    const auto* list = ListOf(field);
    return list != nullptr && row >= 1 && row <= list->Count();
  };
  if (const auto* a = std::get_if<user::SelectRow>(&action); a && !holds(a->row)) return Refusal::NoRow;
  if (const auto* a = std::get_if<user::ChooseRow>(&action); a && !holds(a->row)) return Refusal::NoRow;
  if (const auto* a = std::get_if<user::OpenBranch>(&action); a && !holds(a->row)) return Refusal::NoRow;
  return std::nullopt;
}

std::optional<Refusal> Window::Refuses(const PostedEvent& posted) const {
  if (posted.fromOutside && !TakenFromOutside(posted.code)) return Refusal::NotFromOutside;
  return std::nullopt;
}

std::optional<WindowEvent> Window::Take(const PostedEvent& posted) {
  if (const auto refusal = Refuses(posted)) {
    if (auto* probe = CurrentProbe()) probe->PostRefused(posted, *refusal);
    return std::nullopt;
  }
  return WindowEvent{posted.code, posted.field};
}

std::optional<WindowEvent> Window::Take(const UserAction& action) {
  if (const auto refusal = Refuses(action)) {
    if (auto* probe = CurrentProbe()) probe->ActionRefused(action, *refusal);
    return std::nullopt;
  }
  // The variable is written before the event is returned, so whoever handles Accepted already
  // reads the new value.
  const auto accepted = [this](std::int32_t field) {
    const auto* control = Control(field);
    if (control && (control->kind == ControlKind::Entry || control->kind == ControlKind::Check)) {
      ApplyToVariable(field);
    }
    return WindowEvent{EventCode::Accepted, field};
  };
  return std::visit(
      Overloaded{
          [&](const user::SelectRow& a) -> std::optional<WindowEvent> {
            // Stored directly, not through Select, so the view gets no SelectionChanged for a
            // choice the user made.
            controls_[a.field].selected = a.row;
            return WindowEvent{EventCode::NewSelection, a.field};
          },
          [&](const user::ChooseRow& a) -> std::optional<WindowEvent> {
            controls_[a.field].selected = a.row;
            return accepted(a.field);
          },
          [&](const user::Accept& a) -> std::optional<WindowEvent> { return accepted(a.field); },
          [&](const user::EditText& a) -> std::optional<WindowEvent> {
            std::string text = a.text;
            const auto* control = Control(a.field);
            // A maxLength of 0 sets no limit; with 5, "abcdefg" is kept as "abcde". The variable
            // keeps its old value until Accept or Update.
            if (control && control->maxLength > 0 && text.size() > static_cast<std::size_t>(control->maxLength)) {
              text.resize(static_cast<std::size_t>(control->maxLength));
            }
            controls_[a.field].contents = std::move(text);
            return std::nullopt;
          },
          [&](const user::Tick& a) -> std::optional<WindowEvent> {
            controls_[a.field].contents = a.ticked ? "1" : "0";
            return accepted(a.field);
          },
          [&](const user::PressKey& a) -> std::optional<WindowEvent> {
            if (!IsAlert(a.key)) return std::nullopt;
            return WindowEvent{EventCode::AlertKey, 0, a.key};
          },
          [&](const user::OpenBranch& a) -> std::optional<WindowEvent> {
            if (auto* list = ListOf(a.field)) {
              // The view gets the new rows before the event is returned, and so before a handler
              // runs.
              list->SetOpen(a.row, a.open);
              PublishRows(a.field, false);
            }
            return WindowEvent{a.open ? EventCode::Expanded : EventCode::Contracted, a.field};
          },
          [&](const user::Close&) -> std::optional<WindowEvent> {
            return WindowEvent{EventCode::CloseWindow, 0};
          },
      },
      action);
}

// Rows are those last read for a view, not a fresh read of the list. `hidden` and `disabled` are
// the control's own flags, without those of its parents that Flagged adds.
WindowState Window::State() const {
  WindowState state;
  state.thread = thread_;
  state.title = AsText(Property(0, PropertyCode::Text));
  state.hidden = Number(0, PropertyCode::Hide) != 0;
  for (const auto& c : desc_.controls) {
    WindowState::Control s;
    s.field = c.field;
    const auto it = controls_.find(c.field);
    if (it != controls_.end()) {
      s.contents = it->second.contents;
      s.selected = it->second.selected;
      s.rows = it->second.shownRows;
    }
    s.hidden = Number(c.field, PropertyCode::Hide) != 0;
    s.disabled = Number(c.field, PropertyCode::Disable) != 0;
    s.y = Number(c.field, PropertyCode::YPos);
    s.height = Number(c.field, PropertyCode::Height);
    state.controls.push_back(std::move(s));
  }
  return state;
}

Window* CurrentWindow() { return tCurrentWindow; }

void SetCurrentWindowProperty(std::int32_t field, PropertyCode code, PropertyValue value) {
  if (auto* w = CurrentWindow()) w->SetProperty(field, code, std::move(value), WindowRef::Current);
}

void DisplayCurrentWindow() {
  if (auto* w = CurrentWindow()) w->Display();
}

// Windows already open keep their views; the new factory serves those opened afterwards.
void SetViewFactory(ViewFactory factory) {
  std::lock_guard lock(gFactoryMutex);
  gFactory = std::move(factory);
}

}  // namespace kw
