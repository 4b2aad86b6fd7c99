/*
 * Checks a window from both sides: the program's, which opens, displays, updates and sets
 * properties, and the user's, whose actions enter through Take. A view factory gives the window a
 * recording view at opening, and the tests compare the recorded calls with exact text, so a
 * missing call fails as surely as a superfluous one. Later tests put a window over local rows and
 * check which changes a display passes on, as rows, as levels or not at all. The view factory and
 * the probe are set outside any window and refer to locals, so they are reset before those locals
 * go, and the thread's queue is drained between tests.
 */
#include "runtime/window.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "test_window.hpp"

namespace kw {
namespace {

using namespace kw::testing;

// A view that writes down what the window tells it and answers message boxes as told.
struct ViewLog {
  // Kept apart from the view because the window owns the view, while the test reads the log after
  // the window has closed.
  std::vector<std::string> calls;
  // Empty until a window opens, then the state handed over by the latest opening.
  std::optional<WindowState> opened;
  std::vector<MessageBoxRequest> boxes;
  Button answer = Button::Yes;
};

class RecordingView final : public WindowObserver {
 public:
  // Keeps a reference, so the log must outlive the window that holds this view.
  explicit RecordingView(ViewLog& log) : log_(log) {}
  void Opened(const Window&, const WindowState& state) override {
    log_.opened = state;
    log_.calls.push_back("Opened");
  }
  void Closed() override { log_.calls.push_back("Closed"); }
  void Ready() override { log_.calls.push_back("Ready"); }
  void PropertyChanged(std::int32_t field, PropertyCode code, const PropertyValue& value) override {
    // Writes field, numeric code and value: hiding control 4 gives "Property 4 31845 1".
    log_.calls.push_back("Property " + std::to_string(field) + " " + std::to_string(static_cast<int>(code)) + " " +
                         AsText(value));
  }
  void RowsChanged(std::int32_t field, const std::vector<ListRow>& rows) override {
    // The texts follow the field number, as in "Rows 3 Uno Dos Tres Cuatro"; an emptied list gives
    // just "Rows 3".
    std::string s = "Rows " + std::to_string(field);
    for (const auto& r : rows) s += " " + r.text;
    log_.calls.push_back(s);
  }
  void SelectionChanged(std::int32_t field, std::int32_t row) override {
    log_.calls.push_back("Selection " + std::to_string(field) + " " + std::to_string(row));
  }
  void ContentsChanged(std::int32_t field, const std::string& contents) override {
    log_.calls.push_back("Contents " + std::to_string(field) + " " + contents);
  }
  Button AskMessageBox(const MessageBoxRequest& request) override {
    log_.boxes.push_back(request);
    // Answers at once with what the test put into the log, so MessageBox returns without anybody
    // to press a button.
    return log_.answer;
  }

 private:
  ViewLog& log_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The queue belongs to the thread and outlasts a test, so events left by an earlier one are
    // thrown away first.
    DrainQueue();
    // The factory captures the fixture, which is why TearDown has to take it away again.
    SetViewFactory([this](const Window&) { return std::make_unique<RecordingView>(log); });
  }
  void TearDown() override {
    SetViewFactory(nullptr);
    DrainQueue();
  }

  // Opens the window with the view attached and forgets what the opening told the view.
  Window& Opened() {
    p.window->Open();
    log.calls.clear();
    return *p.window;
  }

  // Declared before `p` and so destroyed after it: a view still held by p's window keeps a valid
  // log.
  ViewLog log;
  TestProcedure p;
};

TEST_F(WindowTest, OpeningGivesTheViewTheWholeState) {
  // Set before the window opens, because opening reads the variables into the controls; the check
  // box's byte 1 arrives as the text "1".
  p.name = "Bod01";
  p.exact = 1;
  Window& w = *p.window;
  w.Open();
  ASSERT_TRUE(log.opened.has_value());
  const WindowState& s = *log.opened;
  EXPECT_EQ(s.thread, threads::Current());
  EXPECT_EQ(s.title, "Prueba");
  ASSERT_EQ(s.controls.size(), 4u);
  EXPECT_EQ(s.controls[0].contents, "Bod01");
  EXPECT_EQ(s.controls[1].contents, "1");
  ASSERT_EQ(s.controls[2].rows.size(), 3u);
  EXPECT_EQ(s.controls[2].rows[1].text, "Dos");
  // Opening also makes this the thread's current window, which SetCurrentWindowProperty relies on
  // in a later test.
  EXPECT_EQ(CurrentWindow(), &w);
  w.Close();
  EXPECT_EQ(log.calls.back(), "Closed");
}

// The view hears that the window is ready once its thread has handled everything it had
// to do and finds its queue empty, once per opening, and never for a window closed first.
TEST_F(WindowTest, TheViewHearsTheWindowIsReadyWhenItsThreadFirstRunsOutOfWork) {
  const auto runQueue = [] {
    auto& queue = threads::Queue();
    // Plays the part of the thread's event loop without blocking: TryTake gives nothing once the
    // queue is empty, which is the moment the view may hear that the window is ready. Calls are
    // run, other events dropped.
    while (auto e = queue.TryTake()) {
      if (auto* call = std::get_if<ThreadCall>(&*e)) call->run();
      queue.Done();
    }
  };
  Window& w = *p.window;
  w.Open();
  // Posted before the queue is first run, so its property change must reach the view ahead of
  // "Ready".
  EXPECT_TRUE(threads::Post(threads::Current(), ThreadCall{[&w] { w.SetProperty(0, PropertyCode::Text, "Otra"); }}));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"Opened"}));
  runQueue();
  EXPECT_EQ(log.calls, (std::vector<std::string>{"Opened", "Property 0 31744 Otra", "Ready"}));
  // Running out of work a second time must not tell the view again.
  runQueue();
  EXPECT_EQ(log.calls.back(), "Ready");
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "Ready"), 1);

  w.Close();
  // This opening is closed before the queue runs, so its "Ready" falls away. Clearing the log
  // afterwards leaves only what the queue itself would cause.
  w.Open();
  w.Close();
  log.calls.clear();
  runQueue();
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(WindowTest, EditedTextReachesTheVariableOnlyWhenTheEntryIsAccepted) {
  Window& w = Opened();
  // Typing gives no event; the text stays with the window until the entry is accepted or the
  // window updated.
  EXPECT_FALSE(w.Take(user::EditText{kName, "Centro"}).has_value());
  EXPECT_TRUE(p.name.IsBlank());

  const auto accepted = w.Take(user::Accept{kName});
  ASSERT_TRUE(accepted.has_value());
  EXPECT_EQ(accepted->code, EventCode::Accepted);
  EXPECT_EQ(accepted->field, kName);
  EXPECT_EQ(p.name, "Centro");

  // The entry takes as many characters as it allows; the variable as many as it holds.
  static_cast<void>(w.Take(user::EditText{kName, "Almacenes"}));
  static_cast<void>(w.Take(user::Accept{kName}));
  // Nine letters were typed and six kept; View adds the four blanks that fill the ten places of
  // the variable.
  EXPECT_EQ(p.name.View(), "Almace    ");

  // Accepting a button leaves the variables alone.
  static_cast<void>(w.Take(user::EditText{kName, "Otro"}));
  const auto button = w.Take(user::Accept{kOk});
  ASSERT_TRUE(button.has_value());
  EXPECT_EQ(button->field, kOk);
  // Still the text accepted before, as "Otro" is only held by the window. The comparison ignores
  // the trailing blanks that View shows.
  EXPECT_EQ(p.name, "Almace");
}

TEST_F(WindowTest, TickingTheCheckBoxWritesItsByteAndIsAnAcceptedEvent) {
  Window& w = Opened();
  // Ends with a second tick, so the byte is seen changing in both directions.
  const std::pair<bool, std::uint8_t> cases[] = {{true, 1}, {false, 0}, {true, 1}};
  for (const auto& [ticked, byte] : cases) {
    const auto e = w.Take(user::Tick{kExact, ticked});
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->code, EventCode::Accepted);
    EXPECT_EQ(e->field, kExact);
    EXPECT_EQ(p.exact, byte) << ticked;
  }
}

TEST_F(WindowTest, SelectingARowRaisesNewSelection) {
  Window& w = Opened();
  const auto e = w.Take(user::SelectRow{kList, 2});
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->code, EventCode::NewSelection);
  EXPECT_EQ(e->field, kList);
  // Choice and the Selected property are two ways to read the same row number.
  EXPECT_EQ(w.Choice(kList), 2);
  EXPECT_EQ(w.Number(kList, PropertyCode::Selected), 2);

  // Selecting from the program tells the view.
  w.Select(kList, 3);
  EXPECT_EQ(log.calls.back(), "Selection 3 3");
  // Setting the property selects a row just as Select does.
  w.SetProperty(kList, PropertyCode::Selected, 1);
  EXPECT_EQ(w.Choice(kList), 1);
}

// Hears the refusals, as a trace does.
class RefusalLog final : public Probe {
 public:
  void ActionRefused(const UserAction& action, Refusal why) override {
    std::lock_guard lock(mutex_);
    // Keeps the field and the reason, which is enough to tell which action was refused and to
    // count how often.
    heard.emplace_back(FieldOf(action), why);
  }
  std::vector<std::pair<std::int32_t, Refusal>> heard;

 private:
  std::mutex mutex_;
};

struct RefusalCase {
  std::string_view name;
  std::vector<std::pair<std::int32_t, PropertyCode>> set;  // set to 1 before the action
  UserAction action;
  Refusal why;
};

// What the user may not do never reaches the window's data or its manager, whichever
// view sent it; the probe hears of it once.
TEST_F(WindowTest, RefusesActionsOnHiddenOrDisabledControlsAndRowsTheListDoesNotHold) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  const auto hide = PropertyCode::Hide;
  const auto disable = PropertyCode::Disable;
  // Field 0 is the window itself, and hiding or disabling it refuses actions on its controls.
  // Where a control is both hidden and disabled, the reason given is Hidden. The list holds three
  // rows, so positions 1 to 3 exist, while 0, 4 and the extreme values give NoRow, as does any row
  // of a control that is no list.
  const RefusalCase cases[] = {
      {"hidden button", {{kOk, hide}}, user::Accept{kOk}, Refusal::Hidden},
      {"disabled button", {{kOk, disable}}, user::Accept{kOk}, Refusal::Disabled},
      {"hidden and disabled", {{kOk, disable}, {kOk, hide}}, user::Accept{kOk}, Refusal::Hidden},
      {"typing into a hidden entry", {{kName, hide}}, user::EditText{kName, "Sur"}, Refusal::Hidden},
      {"accepting a disabled entry", {{kName, disable}}, user::Accept{kName}, Refusal::Disabled},
      {"ticking a disabled box", {{kExact, disable}}, user::Tick{kExact, true}, Refusal::Disabled},
      {"selecting in a disabled list", {{kList, disable}}, user::SelectRow{kList, 2}, Refusal::Disabled},
      {"opening a branch of a hidden list", {{kList, hide}}, user::OpenBranch{kList, 1}, Refusal::Hidden},
      {"row 0", {}, user::SelectRow{kList, 0}, Refusal::NoRow},
      {"negative row", {}, user::SelectRow{kList, -4}, Refusal::NoRow},
      {"one past the last row", {}, user::SelectRow{kList, 4}, Refusal::NoRow},
      {"largest row", {}, user::SelectRow{kList, kMax}, Refusal::NoRow},
      {"smallest row", {}, user::ChooseRow{kList, kMin}, Refusal::NoRow},
      {"branch past the last row", {}, user::OpenBranch{kList, 9}, Refusal::NoRow},
      {"a row of a control that is no list", {}, user::ChooseRow{kName, 1}, Refusal::NoRow},
      {"no such control", {}, user::Accept{99}, Refusal::NoControl},
      {"the window is no control", {}, user::SelectRow{0, 1}, Refusal::NoControl},
      {"a button of a hidden window", {{0, hide}}, user::Accept{kOk}, Refusal::Hidden},
      {"a row of a hidden window", {{0, hide}}, user::SelectRow{kList, 2}, Refusal::Hidden},
      {"typing into a hidden window", {{0, hide}}, user::EditText{kName, "Sur"}, Refusal::Hidden},
      {"a branch of a disabled window", {{0, disable}}, user::OpenBranch{kList, 1}, Refusal::Disabled},
      {"ticking in a disabled window", {{0, disable}}, user::Tick{kExact, true}, Refusal::Disabled},
      {"choosing in a disabled window", {{0, disable}}, user::ChooseRow{kList, 2}, Refusal::Disabled},
  };
  for (const auto& c : cases) {
    // Each case gets its own window, so properties set for one do not carry over to the next.
    TestProcedure fresh;
    fresh.name = "Norte";
    Window& w = *fresh.window;
    w.Open();
    // A known choice to compare with: had a refused selection of row 2 gone through, Choice would
    // no longer give 1.
    w.Select(kList, 1);
    for (const auto& [field, code] : c.set) w.SetProperty(field, code, 1);
    RefusalLog refusals;
    SetProbe(&refusals);
    // Refuses only answers the question. It is followed by Take, yet the probe must hear one
    // refusal, so asking must not report anything.
    EXPECT_EQ(w.Refuses(c.action), c.why) << c.name;
    EXPECT_FALSE(w.Take(c.action).has_value()) << c.name;
    // The probe is a local of this loop and is taken away before an ASSERT can leave the test.
    SetProbe(nullptr);
    ASSERT_EQ(refusals.heard.size(), 1u) << c.name;
    EXPECT_EQ(refusals.heard[0], std::make_pair(FieldOf(c.action), c.why)) << c.name;
    // Nothing changed: the selection, the variables and what the entry shows.
    EXPECT_EQ(w.Choice(kList), 1) << c.name;
    EXPECT_EQ(fresh.exact, 0) << c.name;
    // Writes what the entries show into the variables, so refused text that had been kept all the
    // same would surface here.
    w.Update();
    EXPECT_EQ(fresh.name, "Norte") << c.name;
  }
}

TEST_F(WindowTest, AControlInAHiddenOrDisabledSheetIsRefusedAndTheWindowsOwnActionsNever) {
  // The button lies in a tab and the tab in a sheet, so a refusal has to be looked for two levels
  // up through the parents.
  static constexpr ControlDesc kHeld[] = {
      {.field = 1, .label = "?Sheet1", .kind = ControlKind::Sheet},
      {.field = 2, .label = "?Tab1", .kind = ControlKind::Tab, .parent = 1},
      {.field = 3, .label = "?Ok", .kind = ControlKind::Button, .parent = 2},
  };
  static constexpr WindowDesc kHeldDesc{.name = "test$held", .controls = kHeld};
  // Without bindings and never opened: refusing and taking actions need neither a view nor
  // variables.
  Window w(kHeldDesc, {});
  w.AddAlert(static_cast<std::int32_t>(KeyCode::AltF12));
  const auto accept = user::Accept{3};
  EXPECT_FALSE(w.Refuses(accept).has_value());
  w.SetProperty(1, PropertyCode::Disable, 1);
  EXPECT_EQ(w.Refuses(accept), Refusal::Disabled);
  w.SetProperty(2, PropertyCode::Hide, 1);
  // The sheet is still disabled at this point, but the hidden tab decides the reason.
  EXPECT_EQ(w.Refuses(accept), Refusal::Hidden);
  w.SetProperty(1, PropertyCode::Disable, 0);
  w.SetProperty(2, PropertyCode::Hide, 0);
  // With both properties back at 0 the action goes through, so a refusal is judged afresh each
  // time and not remembered.
  EXPECT_TRUE(w.Take(accept).has_value());

  // Keys and closing belong to the window, whatever it and its controls show.
  for (const std::int32_t field : {0, 1, 2, 3}) w.SetProperty(field, PropertyCode::Hide, 1);
  w.SetProperty(0, PropertyCode::Disable, 1);
  EXPECT_TRUE(w.Take(user::PressKey{static_cast<std::int32_t>(KeyCode::AltF12)}).has_value());
  const auto closed = w.Take(user::Close{});
  ASSERT_TRUE(closed.has_value());
  EXPECT_EQ(closed->code, EventCode::CloseWindow);
}

TEST_F(WindowTest, APressedKeyRaisesTheAlertKeyEventOnlyOnceItIsAnAlertKey) {
  Window& w = Opened();
  const auto altF12 = static_cast<std::int32_t>(KeyCode::AltF12);
  const auto altF11 = static_cast<std::int32_t>(KeyCode::AltF11);
  // The key is not refused here; it just raises no event as long as it has not been added as an
  // alert key.
  EXPECT_FALSE(w.Take(user::PressKey{altF12}).has_value());

  w.AddAlert(altF12);
  EXPECT_TRUE(w.IsAlert(altF12));
  const auto e = w.Take(user::PressKey{altF12});
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->code, EventCode::AlertKey);
  EXPECT_EQ(e->key, altF12);
  // The event belongs to the window and not to a control, hence field 0.
  EXPECT_EQ(e->field, 0);
  EXPECT_FALSE(w.Take(user::PressKey{altF11}).has_value());
}

TEST_F(WindowTest, DisplayShowsTheVariablesAndUpdateWritesThemBack) {
  Window& w = Opened();
  p.name = "Norte";
  // A record is filled in the queue's buffer and appended by Add.
  p.items.Buffer().TEXTO = "Cuatro";
  p.items.Add();
  EXPECT_TRUE(log.calls.empty());  // the view learns nothing until the window is redisplayed
  w.Display();
  // Only the entry and the list are told: the check box's byte has not changed.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"Contents 1 Norte", "Rows 3 Uno Dos Tres Cuatro"}));
  log.calls.clear();
  w.Display();
  EXPECT_TRUE(log.calls.empty());  // nothing changed, nothing told

  // Typed but not accepted: accepting another control leaves the entry's variable alone,
  // and updating the window writes it.
  static_cast<void>(w.Take(user::EditText{kName, "Sur"}));
  // Writes the check box's own byte and nothing else, so the text typed above is still waiting.
  static_cast<void>(w.Take(user::Tick{kExact, true}));
  EXPECT_EQ(p.name, "Norte");
  EXPECT_EQ(p.exact, 1);
  w.Update();
  EXPECT_EQ(p.name, "Sur");
  EXPECT_EQ(p.exact, 1);
}

// A tree list whose rows are read over the one kept for them: what the view is told at
// each display is what changed, the levels alone when only they did, and the rows as the
// records hold them whatever the rows read before held.
TEST(WindowRows, EachDisplayTellsWhatChangedAndOnlyThat) {
  struct Node {
    Text<24> TEXTO;
    std::int32_t LEVEL = 1;
  };
  struct Rows {
    static void Read(const Node& n, ListRow& row) {
      // The row may still hold an earlier record, so the text is replaced whole: "R" must leave
      // nothing of "Raiz larga de nodos" behind.
      row.text.assign(n.TEXTO.Clipped());
      row.level = n.LEVEL;
    }
    // Gives access to the level inside the record. Its size is the depth and a negative sign means
    // a closed branch, so -1 is a closed branch at depth 1.
    static std::int32_t* Level(Node& n) { return &n.LEVEL; }
  };
  // Tells the levels apart from the rows; the base class's own LevelsChanged is what a
  // view that keeps no rows gets.
  struct Told final : WindowObserver {
    // Set to false, this makes the view behave like one that does not know about levels.
    bool ownLevels = true;
    std::vector<std::string> calls;
    void RowsChanged(std::int32_t, const std::vector<ListRow>& rows) override {
      std::string s = "Rows";
      for (const auto& r : rows) s += " " + r.text + ":" + std::to_string(r.level);
      calls.push_back(s);
    }
    void LevelsChanged(std::int32_t field, const std::vector<ListRow>& rows) override {
      // The base class turns the change into a RowsChanged call, which is why that case expects
      // "Rows" where the others expect "Levels".
      if (!ownLevels) return WindowObserver::LevelsChanged(field, rows);
      std::string s = "Levels";
      for (const auto& r : rows) s += " " + std::to_string(r.level);
      calls.push_back(s);
    }
    Button AskMessageBox(const MessageBoxRequest&) override { return Button::Ok; }
  };
  struct Case {
    std::string_view name;
    void (*change)(Queue<Node>&);
    bool ownLevels;
    // The calls expected from one display, in order; an empty list means the view must hear
    // nothing.
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"nothing", [](Queue<Node>&) {}, true, {}},
      {"a branch closed", [](Queue<Node>& q) { q.MutableAt(1).LEVEL = -1; }, true, {"Levels -1 2 2"}},
      {"a branch closed, to a view of rows alone",
       [](Queue<Node>& q) { q.MutableAt(1).LEVEL = -1; },
       false,
       {"Rows Raiz larga de nodos:-1 Hoja:2 Otra hoja:2"}},
      {"a depth changed", [](Queue<Node>& q) { q.MutableAt(3).LEVEL = 1; }, true, {"Levels 1 2 1"}},
      {"a text shortened and a level changed",
       [](Queue<Node>& q) {
         // As soon as a text changes along with a level, the rows are told in full and the levels
         // are not told separately.
         q.MutableAt(1).TEXTO = "R";
         q.MutableAt(2).LEVEL = -2;
       },
       true,
       {"Rows R:1 Hoja:-2 Otra hoja:2"}},
      {"a text lengthened",
       [](Queue<Node>& q) { q.MutableAt(2).TEXTO = "Hoja mas larga"; },
       true,
       {"Rows Raiz larga de nodos:1 Hoja mas larga:2 Otra hoja:2"}},
      {"a row added",
       [](Queue<Node>& q) {
         q.Buffer().TEXTO = "Nueva";
         q.Buffer().LEVEL = 1;
         q.Add();
       },
       true,
       {"Rows Raiz larga de nodos:1 Hoja:2 Otra hoja:2 Nueva:1"}},
      {"the rows emptied", [](Queue<Node>& q) { q.Free(); }, true, {"Rows"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrainQueue();
    Queue<Node> nodes;
    // A root at level 1 with two leaves at level 2, the state from which each change starts.
    for (const auto& [text, level] : {std::pair{"Raiz larga de nodos", 1}, {"Hoja", 2}, {"Otra hoja", 2}}) {
      nodes.Buffer().TEXTO = text;
      nodes.Buffer().LEVEL = level;
      nodes.Add();
    }
    std::uint8_t unused = 0;
    Text<10> name;
    std::vector<std::unique_ptr<Binding>> bindings;
    // The bindings follow the order of the controls: entry, check box, list. The first two are
    // there only because `kDesc` has those controls.
    bindings.push_back(std::make_unique<TextBinding<Text<10>>>(name));
    bindings.push_back(std::make_unique<ByteBinding>(unused));
    bindings.push_back(std::make_unique<QueueListBinding<Node>>(nodes, &Rows::Read, &Rows::Level));
    Window w(kDesc, std::move(bindings));
    // Points into a view the window owns, so it is used only while the window is open.
    Told* told = nullptr;
    SetViewFactory([&](const Window&) {
      auto v = std::make_unique<Told>();
      v->ownLevels = c.ownLevels;
      told = v.get();
      return v;
    });
    w.Open();
    // The factory refers to locals of this round and has done its work once the window is open.
    SetViewFactory(nullptr);
    ASSERT_NE(told, nullptr);
    c.change(nodes);
    w.Display();
    // Opening left no entry in `calls`, as it hands the rows over with the whole state; what
    // stands here comes from the display alone.
    EXPECT_EQ(told->calls, c.told);
    // What was told is what the window holds as shown: the same display again tells nothing.
    told->calls.clear();
    w.Display();
    EXPECT_TRUE(told->calls.empty());
    w.Close();
    DrainQueue();
  }
}

// A display skips reading the rows only while the queue's count of changes says none
// changed. Each way of changing them, a queue replaced by another with the same count of
// changes, and a window bound anew over the queue, shows the rows as the records hold them.
TEST_F(WindowTest, EveryWayOfChangingTheRowsIsShownAtTheNextDisplay) {
  // A queue of `texts` whose count of changes is that of `like`.
  const auto alike = [](const Queue<Item>& like, std::initializer_list<const char*> texts) {
    // Builds the records first; the loop further down then calls MutableAt, which counts as a
    // change even when nothing is written, until both counts agree.
    Queue<Item> q;
    for (const char* t : texts) {
      q.Buffer().TEXTO = t;
      q.Add();
    }
    while (q.Changes() < like.Changes()) q.MutableAt(1);
    // The loop can only count upwards, so this catches a `like` with fewer changes than building
    // the records took.
    EXPECT_EQ(q.Changes(), like.Changes());
    return q;
  };
  struct Case {
    std::string_view name;
    // A std::function, since two of the cases capture `alike`.
    std::function<void(Queue<Item>&, const Queue<Item>& asOpened)> change;
    std::string told;
  };
  const Case cases[] = {
      {"a record read, changed and put back",
       [](Queue<Item>& q, const Queue<Item>&) {
         // Get copies the record into the buffer, and only Put writes the changed buffer back.
         q.Get(2);
         q.Buffer().TEXTO = "Doce";
         q.Put();
       },
       "Rows 3 Un Doce Tres"},
      {"a record inserted in order",
       [](Queue<Item>& q, const Queue<Item>&) {
         // "Cero" sorts before all three texts, so it becomes the first row although the others
         // are not in order.
         q.Buffer().TEXTO = "Cero";
         q.AddInOrder([](const Item& a, const Item& b) { return a.TEXTO.View() < b.TEXTO.View(); });
       },
       "Rows 3 Cero Un Dos Tres"},
      {"a record written in place", [](Queue<Item>& q, const Queue<Item>&) { q.MutableAt(3).TEXTO = "Trece"; },
       "Rows 3 Un Dos Trece"},
      {"the queue emptied", [](Queue<Item>& q, const Queue<Item>&) { q.Free(); }, "Rows 3"},
      {"the queue assigned another with as many changes",
       [&](Queue<Item>& q, const Queue<Item>&) {
         // New records under an unchanged count: comparing counts alone would skip the reading and
         // leave the old rows on show.
         q = alike(q, {"Seis", "Siete", "Ocho"});
       },
       "Rows 3 Seis Siete Ocho"},
      {"the queue moved from another with as many changes",
       [&](Queue<Item>& q, const Queue<Item>&) {
         // The same as the assignment before, but through a move, which must be noticed just as
         // well.
         Queue<Item> other = alike(q, {"Seis", "Siete", "Ocho"});
         q = std::move(other);
       },
       "Rows 3 Seis Siete Ocho"},
      {"the queue given back a copy of itself as it was opened",
       [](Queue<Item>& q, const Queue<Item>& asOpened) { q = asOpened; }, "Rows 3 Uno Dos Tres"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestProcedure proc;
    // Copied before "Un" is written, so putting it back changes the first row to "Uno" again and
    // must be told.
    const Queue<Item> asOpened = proc.items;
    proc.window->Open();
    // Changed and displayed once beforehand, so each case starts from rows read by a display, "Un
    // Dos Tres", rather than from those of the opening.
    proc.items.MutableAt(1).TEXTO = "Un";
    proc.window->Display();
    log.calls.clear();
    c.change(proc.items, asOpened);
    proc.window->Display();
    // Exactly one call is expected, so neither a second telling nor word of another control gets
    // by.
    EXPECT_EQ(log.calls, std::vector<std::string>{c.told});
    log.calls.clear();
    proc.window->Display();
    EXPECT_TRUE(log.calls.empty());

    // Closed, changed while closed, and opened again; and a second window bound anew to
    // the same queue, which has not changed since: each shows the rows as they are, and
    // a display then tells nothing.
    proc.window->Close();
    // The window is closed, so no display shows this row; the next opening has to read it.
    proc.items.Buffer().TEXTO = "Otro";
    proc.items.Add();
    const auto rowsOf = [](const WindowState& s) {
      std::string out;
      // Fields count from 1 and `controls` from 0, so list 3 is at index 2.
      for (const auto& r : s.controls.at(kList - 1).rows) out += r.text + " ";
      return out;
    };
    // The queue does not change between the two rounds. In the second, the new window has read
    // nothing yet, so an unchanged count must not keep it from reading the rows.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "opened again" : "bound anew");
      std::unique_ptr<Window> fresh;
      if (round == 1) {
        std::vector<std::unique_ptr<Binding>> bindings;
        bindings.push_back(std::make_unique<TextBinding<Text<10>>>(proc.name));
        bindings.push_back(std::make_unique<ByteBinding>(proc.exact));
        bindings.push_back(std::make_unique<QueueListBinding<Item>>(proc.items, &RowOf));
        fresh = std::make_unique<Window>(kDesc, std::move(bindings));
      }
      Window& w = round == 0 ? *proc.window : *fresh;
      log.calls.clear();
      w.Open();
      ASSERT_TRUE(log.opened.has_value());
      std::string expected;
      // Taken from the records themselves, so the same check holds whatever the case did to the
      // queue.
      for (std::int32_t i = 1; i <= proc.items.Records(); ++i) expected += proc.items.At(i).TEXTO.Str() + " ";
      EXPECT_EQ(rowsOf(*log.opened), expected);
      log.calls.clear();
      w.Display();
      EXPECT_TRUE(log.calls.empty());
      w.Close();
    }
    DrainQueue();
  }
}

// A list whose binding marks its rows apart from their levels: the window reads again
// what the marks do not vouch for, and no more.
TEST(WindowRows, ADisplayReadsWhatTheMarksDoNotVouchFor) {
  // A binding whose marks are set by hand. It can claim that rows are unchanged when they are not,
  // and so brings to light what a display really reads.
  struct Marked final : ListBinding {
    std::vector<ListRow> rows;
    // Both marks start empty, which vouches for nothing, so a display has to read the rows and
    // compare them.
    Marks marks;
    std::int32_t Count() const override { return static_cast<std::int32_t>(rows.size()); }
    // Positions start at 1, the vector at 0.
    ListRow Row(std::int32_t position) const override { return rows[static_cast<std::size_t>(position - 1)]; }
    void SetOpen(std::int32_t, bool) override {}
    Marks Mark() const override { return marks; }
  };
  struct Told final : WindowObserver {
    std::vector<std::string> calls;
    void RowsChanged(std::int32_t, const std::vector<ListRow>& rows) override {
      std::string s = "Rows";
      for (const auto& r : rows) s += " " + r.text + ":" + std::to_string(r.level);
      calls.push_back(s);
    }
    void LevelsChanged(std::int32_t, const std::vector<ListRow>& rows) override {
      std::string s = "Levels";
      for (const auto& r : rows) s += " " + std::to_string(r.level);
      calls.push_back(s);
    }
    Button AskMessageBox(const MessageBoxRequest&) override { return Button::Ok; }
  };
  using Mark = std::optional<std::uint64_t>;
  struct Case {
    std::string_view name;
    void (*change)(Marked&);
    std::vector<std::string> told;
  };
  // Opened with rows "A:1 B:2" and marks {rows 1, looks 1}, or none for the first cases.
  const Case cases[] = {
      {"no marks, a text changed", [](Marked& b) { b.rows[1].text = "C"; }, {"Rows A:1 C:2"}},
      {"no marks, nothing changed", [](Marked&) {}, {}},
      {"no marks, a level changed", [](Marked& b) { b.rows[0].level = -1; }, {"Levels -1 2"}},
      {"the rows vouched for", [](Marked& b) { b.rows[1].text = "C"; }, {}},
      {"the looks vouched for, a level changed",
       [](Marked& b) {
         // The rows' mark moves from 1 to 2 while the looks' mark stays: only the levels are read
         // again, and only they are told.
         b.marks.rows = 2;
         b.rows[0].level = -1;
       },
       {"Levels -1 2"}},
      {"the looks vouched for, no level changed", [](Marked& b) { b.marks.rows = 2; }, {}},
      {"the looks no longer vouched for, a colour changed",
       [](Marked& b) {
         // An empty mark for the looks vouches for nothing, so the rows are read in full. The
         // colour is not part of the log's text, hence the unchanged "A:1 B:2".
         b.marks = {Mark{2}, Mark{}};
         b.rows[1].normalFg = 7;
       },
       {"Rows A:1 B:2"}},
      {"the looks moved on, a text changed",
       [](Marked& b) {
         // Here the looks have a mark, but a new one, and that has the same effect as having none.
         b.marks = {Mark{2}, Mark{2}};
         b.rows[1].text = "C";
       },
       {"Rows A:1 C:2"}},
      {"a row come while the marks held",
       [](Marked& b) { b.rows.push_back(ListRow{.text = "D"}); },
       {"Rows A:1 B:2 D:1"}},
  };
  // In the last case the marks still hold but the count of rows goes from 2 to 3, and that alone
  // makes the display read them again; the new row shows level 1 because none was given.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrainQueue();
    auto binding = std::make_unique<Marked>();
    // Moving the unique_ptr does not move the binding, so this reference stays good while the
    // window exists.
    Marked& list = *binding;
    list.rows = {ListRow{.text = "A", .level = 1}, ListRow{.text = "B", .level = 2}};
    // The name decides: cases whose name starts with "no marks" keep the empty marks, so renaming
    // a case can change what it tests.
    if (!c.name.starts_with("no marks")) list.marks = {Mark{1}, Mark{1}};
    // This and `name` are declared before the window, as its bindings refer to them.
    std::uint8_t unused = 0;
    Text<10> name;
    std::vector<std::unique_ptr<Binding>> bindings;
    bindings.push_back(std::make_unique<TextBinding<Text<10>>>(name));
    bindings.push_back(std::make_unique<ByteBinding>(unused));
    bindings.push_back(std::move(binding));
    Window w(kDesc, std::move(bindings));
    Told* told = nullptr;
    SetViewFactory([&](const Window&) {
      auto v = std::make_unique<Told>();
      told = v.get();
      return v;
    });
    w.Open();
    SetViewFactory(nullptr);
    ASSERT_NE(told, nullptr);
    c.change(list);
    w.Display();
    EXPECT_EQ(told->calls, c.told);
    w.Close();
    DrainQueue();
  }
}

TEST_F(WindowTest, MessageBoxGoesToTheView) {
  Window& w = Opened();
  log.answer = Button::No;
  MessageBoxRequest request;
  // The text is split after the escape because C is a hexadecimal digit: written together, "\xBFC"
  // would be read as one escape.
  request.text =
      "\xBF"
      "Continuar?|Desde el principio";
  request.buttons = Button::Yes | Button::No;
  EXPECT_EQ(w.MessageBox(request), Button::No);
  ASSERT_EQ(log.boxes.size(), 1u);
  EXPECT_EQ(log.boxes[0].text, request.text);
}

TEST_F(WindowTest, PropertiesByCodeAreKeptAndReachTheView) {
  Window& w = Opened();
  // Before anything is set, the properties give the texts the window was described with, the
  // caption's ampersand included.
  EXPECT_EQ(AsText(w.Property(0, PropertyCode::Text)), "Prueba");
  EXPECT_EQ(AsText(w.Property(kOk, PropertyCode::Text)), "&Aceptar");
  w.SetProperty(kOk, PropertyCode::Hide, 1);
  w.SetProperty(0, PropertyCode::Text, std::string("Inventarios"));
  EXPECT_EQ(w.Number(kOk, PropertyCode::Hide), 1);
  EXPECT_EQ(w.State().title, "Inventarios");
  // Button 4 stands at index 3 of the state.
  EXPECT_TRUE(w.State().controls[3].hidden);
  // The view is told of each change in the order made, with field 0 for the window's title.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"Property 4 31845 1", "Property 0 31744 Inventarios"}));

  // Names no window: it acts on the thread's current one, which opening has set.
  SetCurrentWindowProperty(kExact, PropertyCode::Disable, 1);
  EXPECT_EQ(w.Number(kExact, PropertyCode::Disable), 1);
}

TEST_F(WindowTest, PostAndPressKeyReachTheWindowsThread) {
  Window& w = Opened();
  w.Post(EventCode::Accepted, kOk);
  // This key is no alert key, yet it is queued: whether it raises an event is decided only when
  // the window takes it.
  w.PressKey(static_cast<std::int32_t>(KeyCode::AltF11));
  const auto events = DrainQueue();
  ASSERT_EQ(events.size(), 2u);
  const auto* posted = std::get_if<PostedEvent>(&events[0]);
  ASSERT_NE(posted, nullptr);
  EXPECT_EQ(posted->code, EventCode::Accepted);
  EXPECT_EQ(posted->field, kOk);
  // A key put into the window's input comes back as the user's.
  const auto* action = std::get_if<UserAction>(&events[1]);
  ASSERT_NE(action, nullptr);
  const auto* key = std::get_if<user::PressKey>(action);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->key, static_cast<std::int32_t>(KeyCode::AltF11));
}

TEST_F(WindowTest, PostReachesTheThreadThatOwnsTheWindowFromWhereverItIsMade) {
  // A window made on another thread posts to that thread, not to the caller's.
  ThreadNumber owner = 0;
  std::vector<Event> taken;
  const auto t = threads::Start(
      [&](const std::optional<std::string>&) {
        TestProcedure other;
        owner = other.window->Thread();
        // Drained on the same thread just below, so `taken` shows that the post came to the
        // owner's queue; the caller's queue is checked at the end.
        other.window->Post(EventCode::NewSelection, kList);
        taken = DrainQueue();
      },
      1 << 20);
  ASSERT_TRUE(threads::WaitEnded(t, std::chrono::seconds(10)));
  EXPECT_EQ(owner, t);
  ASSERT_EQ(taken.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<PostedEvent>(taken[0]));
  EXPECT_EQ(std::get<PostedEvent>(taken[0]).code, EventCode::NewSelection);
  EXPECT_TRUE(DrainQueue().empty());
}

struct SafeAnswerCase {
  std::initializer_list<Button> offered;
  Button answer;
};

// The table fixes an order of preference. Cancel wins over No, as {Yes, No, Cancel} gives Cancel,
// and No wins over Yes. Abort wins over Retry, and Retry over Ignore. A single button is its own
// answer, and with none offered the answer is Ok.
TEST(MessageBoxWithoutView, TakesTheSafeAnswer) {
  using B = Button;
  SetViewFactory(nullptr);
  const SafeAnswerCase cases[] = {
      {{B::Yes, B::No}, B::No},
      {{B::Yes, B::Cancel}, B::Cancel},
      {{B::Yes, B::No, B::Cancel}, B::Cancel},
      {{B::Ok, B::Cancel}, B::Cancel},
      {{B::Ok}, B::Ok},
      {{}, B::Ok},
      {{B::Yes}, B::Yes},
      {{B::Retry, B::Ignore}, B::Retry},
      {{B::Abort, B::Retry, B::Ignore}, B::Abort},
  };
  TestProcedure p;
  p.window->Open();
  for (const auto& c : cases) {
    MessageBoxRequest request;
    // Buttons are bits of one number, so any set of them fits into a request and none at all
    // leaves it unchanged.
    for (const Button b : c.offered) request.buttons |= static_cast<std::int32_t>(b);
    EXPECT_EQ(SafeAnswer(request), c.answer) << request.buttons;
    // With no view to ask, the window must give the same answer as SafeAnswer instead of waiting
    // for one.
    EXPECT_EQ(p.window->MessageBox(request), c.answer) << request.buttons;
  }
}

}  // namespace
}  // namespace kw
