/*
 * Runs the menu on its own thread and lets a test act on it as a user would, one step at a time.
 * The constructor installs hooks that point into this object, and Open starts a menu and makes it
 * the current one. Most actions go through Post, which waits until the menu is idle, so the
 * records are complete when the call returns. Reads of live data go through Inspect onto the
 * menu's thread and come back as copies. The destructor ends all menus and started procedures
 * before it removes the hooks.
 */
#include "menu_driver.hpp"

#include <gtest/gtest.h>

#include <cctype>

#include "menu/tree_app.hpp"
#include "runtime/latin1.hpp"
#include "runtime/window.hpp"

namespace kw::testing {

std::string L1(std::string_view utf8) { return Latin1FromUtf8(utf8); }

// For example, "KWOC1:BRWMVI" gives "KWOC1_BRWMVI" and " 1" gives "_1". Test names may hold only
// letters, digits and underscores, and blank texts get words so that no name part is empty.
std::string CaseWord(std::string_view text) {
  if (text.empty()) return "Empty";
  if (text.find_first_not_of(' ') == std::string_view::npos) return "Blanks";
  std::string out;
  for (const char c : text) {
    // isalnum is undefined for negative values, which a Latin-1 letter can have as a plain char.
    // Such letters count as separators here, whatever the locale says.
    const auto u = static_cast<unsigned char>(c);
    const bool plain = u < 0x80 && std::isalnum(u);
    if (plain) {
      out += c;
    } else if (out.empty() || out.back() != '_') {
      out += '_';
    }
  }
  return out;
}

std::string TextArg(const usercontext::Call& call, std::size_t i) {
  if (i >= call.args.size()) return {};
  const auto* s = std::get_if<std::string>(&call.args[i]);
  return s ? std::string(Clip(*s)) : std::string{};
}

// The hooks hold pointers to members and a lambda that uses this object, so they have to be
// removed before those members go.
MenuDriver::MenuDriver(usercontext::StandInAnswers answers) : siblings_(std::move(answers)) {
  TakeHostNotifications();  // whatever an earlier test left on thread 1
  driver::Hooks hooks;
  hooks.probe = &recorder_;
  hooks.views = answers_.Views();
  // Runs nothing: the line is stored and success reported. The lock is needed because the menu's
  // thread calls this while the test thread may read the list.
  hooks.programs = [this](std::string_view line) {
    std::lock_guard lock(mutex_);
    programs_.emplace_back(line);
    return true;
  };
  hooks.siblings = &siblings_;
  hooks.inspector = menus_.Inspector();
  hooks_ = std::make_unique<driver::HeadlessHooks>(std::move(hooks));
}

MenuDriver::~MenuDriver() {
  // Holds every menu this driver opened, many of which a test has already closed; those are
  // skipped. A failed expectation does not stop the cleanup, so the remaining menus are still
  // closed.
  for (const auto thread : opened_) {
    if (!threads::Exists(thread)) continue;
    EXPECT_TRUE(driver::CloseMenu(thread, kWait)) << "menu thread " << thread << " did not end";
  }
  // Started procedures end at once; let them go before their stand-ins do.
  EXPECT_TRUE(driver::WaitForStartedThreads(kWait)) << "started procedures still running";
  // Done by hand because mutex_ and programs_ are declared after hooks_ and would otherwise be
  // destroyed first, while the program hook could still reach them.
  hooks_.reset();
  TakeHostNotifications();
}

void MenuDriver::QueueAnswer(std::int32_t button) { answers_.Push(button); }

// Earlier menus stay open; only the target of the later actions changes. The thread is noted
// before the wait, so a menu that does not settle is still closed by the destructor.
ThreadNumber MenuDriver::Open(std::uint8_t request) {
  const auto thread = driver::StartMenu(request);
  EXPECT_NE(thread, 0);
  current_ = thread;
  opened_.push_back(thread);
  EXPECT_TRUE(threads::WaitIdle(thread, kWait)) << "the menu did not settle";
  return thread;
}

bool MenuDriver::WaitEnded() { return threads::WaitEnded(current_, kWait); }

bool MenuDriver::Settle() { return threads::WaitIdle(current_, kWait); }

// Without the wait, a test could read the records while the menu is still working on the event.
// The event is posted to the current menu only.
void MenuDriver::Post(Event event) {
  EXPECT_TRUE(threads::Post(current_, std::move(event))) << "the menu thread is gone";
  EXPECT_TRUE(Settle()) << "the menu did not settle";
}

void MenuDriver::SelectRow(std::int32_t field, std::int32_t row) { Post(user::SelectRow{field, row}); }

void MenuDriver::Accept(std::int32_t field) { Post(user::Accept{field}); }

void MenuDriver::Type(std::string_view latin1) { Post(user::EditText{+menu::MenuField::LocFind, std::string(latin1)}); }

// The text has to arrive first, since accepting the entry makes the menu act on what it holds at
// that moment.
void MenuDriver::Find(std::string_view latin1) {
  Type(latin1);
  Accept(menu::MenuField::LocFind);
}

void MenuDriver::Tick(bool on) { Post(user::Tick{+menu::MenuField::LocExact, on}); }

void MenuDriver::ChooseText(std::int32_t row) { Post(user::ChooseRow{+menu::MenuField::List2, row}); }

// Takes the first row with exactly this text; its index from 0 becomes a row from 1. When there is
// none, the test fails and no event is posted.
void MenuDriver::ChooseText(std::string_view latin1) {
  const auto texts = Texts();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == latin1) {
      ChooseText(static_cast<std::int32_t>(i) + 1);
      return;
    }
  }
  ADD_FAILURE() << "no text list row holds " << Utf8FromLatin1(latin1);
}

// The accept event carries just the field, so the row has to be selected beforehand.
void MenuDriver::AcceptNode(std::int32_t row) {
  SelectRow(+menu::MenuField::List1, row);
  Accept(menu::MenuField::List1);
}

void MenuDriver::PressKey(std::int32_t key) { Post(user::PressKey{key}); }

void MenuDriver::OpenBranch(std::int32_t row, bool open) { Post(user::OpenBranch{+menu::MenuField::List1, row, open}); }

void MenuDriver::Close() { EXPECT_TRUE(driver::CloseMenu(current_, kWait)) << "the menu did not close"; }

void MenuDriver::PostWindowEvent(EventCode code) { Post(PostedEvent{code}); }

bool MenuDriver::HasData() { return menus_.Running(current_); }

// Blocks until the menu's thread has run the function. If no menu runs or the time is up, the test
// is marked failed but goes on, and Read then returns a default value.
void MenuDriver::Inspect(const std::function<void(menu::MenuData&, WindowManager&)>& f) {
  switch (menus_.Read(current_, f, kWait)) {
    case driver::ReadResult::Done:
      break;
    case driver::ReadResult::NoMenu:
      ADD_FAILURE() << "no menu runs on thread " << current_;
      break;
    case driver::ReadResult::TimedOut:
      ADD_FAILURE() << "the menu thread did not take the inspection";
      break;
  }
}

// Queue rows count from 1 and the vector from 0, so row 1 is at index 0. The records are copies
// and do not follow later changes in the menu.
std::vector<usercontext::NodeRecord> MenuDriver::Nodes() {
  return Read<std::vector<usercontext::NodeRecord>>([](menu::MenuData& d, WindowManager&) {
    std::vector<usercontext::NodeRecord> out;
    for (std::int32_t i = 1; i <= d.QPRC.Records(); ++i) out.push_back(d.QPRC.At(i));
    return out;
  });
}

std::vector<std::string> MenuDriver::Texts() {
  return Read<std::vector<std::string>>([](menu::MenuData& d, WindowManager&) {
    std::vector<std::string> out;
    for (std::int32_t i = 1; i <= d.QLIST.Records(); ++i) out.emplace_back(d.QLIST.At(i).TEXTO.View());
    return out;
  });
}

std::vector<std::int32_t> MenuDriver::Levels() {
  std::vector<std::int32_t> out;
  for (const auto& n : Nodes()) out.push_back(n.LEVEL);
  return out;
}

// Returns a copy, so a test has to call this again after each action to see new values.
tree::Locals MenuDriver::Locals() {
  return Read<tree::Locals>([](menu::MenuData& d, WindowManager&) { return d.loc; });
}

std::int32_t MenuDriver::Selected(std::int32_t field) {
  return Read<std::int32_t>([field](menu::MenuData& d, WindowManager&) { return d.window->Choice(field); });
}

std::int32_t MenuDriver::WindowNumber(std::int32_t field, PropertyCode code) {
  return Read<std::int32_t>([field, code](menu::MenuData& d, WindowManager&) { return d.window->Number(field, code); });
}

std::string MenuDriver::WindowText(std::int32_t field, PropertyCode code) {
  return Read<std::string>(
      [field, code](menu::MenuData& d, WindowManager&) { return AsText(d.window->Property(field, code)); });
}

// The count goes down only on a match, because the text is compared first. With texts A, B, A and
// nth 2, row 1 lowers it to 1 and row 3 to 0, so 3 is returned. Texts beyond ASCII must be passed
// through L1 first.
std::int32_t MenuDriver::RowOf(std::string_view latin1, std::int32_t nth) {
  const auto nodes = Nodes();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].TEXTO == latin1 && --nth == 0) return static_cast<std::int32_t>(i) + 1;
  }
  return 0;
}

std::vector<PropertyRecord> MenuDriver::Properties() const { return recorder_.Properties(); }

std::vector<PropertyRecord> MenuDriver::PropertiesOf(PropertyCode code) const {
  std::vector<PropertyRecord> out;
  for (const auto& p : Properties()) {
    if (p.code == code) out.push_back(p);
  }
  return out;
}

std::vector<SelectionRecord> MenuDriver::Selections() const { return recorder_.Selections(); }
std::vector<PostedRecord> MenuDriver::PostedEvents() const { return recorder_.Posted(); }
std::vector<std::int32_t> MenuDriver::KeysPressed() const { return recorder_.Keys(); }
std::vector<std::int32_t> MenuDriver::AlertsAdded() const { return recorder_.Alerts(); }
std::vector<MessageRecord> MenuDriver::Messages() const { return recorder_.Messages(); }
std::vector<NotifyRecord> MenuDriver::Notifications() const { return recorder_.Notifications(); }
std::vector<ReturnRecord> MenuDriver::Returns() const { return recorder_.Returns(); }
std::vector<std::optional<std::string>> MenuDriver::ProcedureNames() const { return recorder_.Names(); }
std::vector<std::string> MenuDriver::Journal() const { return recorder_.Journal(); }

std::vector<std::string> MenuDriver::ProgramsRun() const {
  std::lock_guard lock(mutex_);
  return programs_;
}

std::size_t MenuDriver::ViewsOpened() const { return answers_.ViewsMade(); }

std::optional<EndRecord> MenuDriver::End(ThreadNumber thread) const { return menus_.End(thread); }

// Empties the queue of the calling thread, so it must run on the thread that receives the
// notifications. The receiver is not part of a notification and is filled in from the current
// thread.
std::vector<NotifyRecord> MenuDriver::TakeHostNotifications() {
  std::vector<NotifyRecord> out;
  driver::TakeQueued([&](const Notification& n) { out.push_back({n.from, n.code, threads::Current(), n.parameter}); });
  return out;
}

// Leaves the host's queued notifications and the unused message box answers alone.
void MenuDriver::ClearRecords() {
  recorder_.Clear();
  siblings_.ClearCalls();
  std::lock_guard lock(mutex_);
  programs_.clear();
}

// Rebuilds the starts from the sibling calls recorded as "start": name, stack and argument come
// from the first three arguments, the thread from the result.
std::vector<MenuDriver::StartRecord> MenuDriver::Starts() const {
  std::vector<StartRecord> out;
  for (const auto& call : siblings_.CallsOf("start")) {
    StartRecord r;
    r.name = std::get<std::string>(call.args.at(0));
    r.stack = std::get<std::int64_t>(call.args.at(1));
    // When the third argument is not a text, the procedure was started without one and the field
    // stays empty, which differs from an empty text.
    if (const auto* s = std::get_if<std::string>(&call.args.at(2))) r.argument = *s;
    r.thread = static_cast<ThreadNumber>(std::get<std::int64_t>(*call.result));
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace kw::testing
