// A headless user of the menu, on the shared driver (src/driver): opens KWOMD:TREEAPP
// on a run-time thread with recording stand-ins for the sibling modules, acts on the
// window by field number as a user would (each action is an event posted to the menu's
// thread, then the driver waits until the thread is idle again), and records what the
// user, the host and the siblings would see: properties set, rows selected, events
// posted, keys pressed, message boxes with the answers given, notifications, programs
// run and what the window manager's operations returned. Reads of the menu's own data
// run on the menu's thread.
// Used by one test thread; the records are filled from whichever thread does the work.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_window.hpp"
#include "runtime/codes.hpp"
#include "runtime/event.hpp"
#include "runtime/message_box.hpp"
#include "runtime/probe.hpp"
#include "runtime/property.hpp"
#include "runtime/threads.hpp"
#include "runtime/window_manager.hpp"
#include "tree/procedure_data.hpp"
#include "usercontext/global_names.hpp"
#include "usercontext/recording_siblings.hpp"

#include "driver/answering_view.hpp"
#include "driver/headless_hooks.hpp"
#include "driver/open_menus.hpp"
#include "driver/recording_probe.hpp"

namespace kw::testing {

// UTF-8 source text to the Latin-1 the module holds.
std::string L1(std::string_view utf8);

using driver::MessageRecord;
using driver::NotifyRecord;
using driver::PostedRecord;
using driver::PropertyRecord;
using driver::ReturnRecord;
using driver::SelectionRecord;

// What one call of the menu procedure left on its thread when its window manager's run
// ended.
using EndRecord = driver::MenuEnd;

class MenuDriver {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kWait{10000};

  // Installs the stand-ins with `answers`, the recording probe, views whose boxes take the
  // queued answers, a program runner that only records, and the menu inspector.
  explicit MenuDriver(usercontext::StandInAnswers answers = {});
  // Closes every menu still open, waits for its thread and uninstalls everything.
  ~MenuDriver();
  MenuDriver(const MenuDriver&) = delete;
  MenuDriver& operator=(const MenuDriver&) = delete;

  usercontext::RecordingSiblings& Siblings() { return siblings_; }
  void SetAnswers(usercontext::StandInAnswers answers) { siblings_.SetAnswers(std::move(answers)); }

  // Starts KWOMD:TREEAPP on a new thread and waits until it is idle (its window open and
  // waiting) or has ended. The new thread's GlobalRequest is `request` when the menu is
  // called. Returns the menu's thread number.
  ThreadNumber Open(std::uint8_t request = 0);
  ThreadNumber Thread() const { return current_; }
  // Makes `thread` (one that Open returned) the one the actions below address.
  void Use(ThreadNumber thread) { current_ = thread; }
  bool Running() const { return threads::Exists(current_); }
  bool WaitEnded();

  // The user's actions; each waits until the menu has handled it and all it led to.
  void Post(Event event);
  void SelectRow(std::int32_t field, std::int32_t row);
  void Accept(std::int32_t field);
  void Accept(menu::MenuField field) { Accept(+field); }
  void Type(std::string_view latin1);  // into the find entry, without accepting it
  void Find(std::string_view latin1);  // type into the find entry and accept it
  void Tick(bool on);
  void ChooseText(std::int32_t row);         // pick a row of the text list
  void ChooseText(std::string_view latin1);  // pick the text list's row with that text
  void AcceptNode(std::int32_t row);         // select a tree row and accept it (a double click)
  void PressKey(std::int32_t key);
  void OpenBranch(std::int32_t row, bool open);
  void Close();
  // An event posted from another thread of the application (99999, 1024).
  void PostWindowEvent(EventCode code);
  bool Settle();

  // Runs `f` on the menu's thread with its data and window manager.
  void Inspect(const std::function<void(menu::MenuData&, WindowManager&)>& f);
  template <class R>
  R Read(const std::function<R(menu::MenuData&, WindowManager&)>& f) {
    R result{};
    Inspect([&](menu::MenuData& d, WindowManager& m) { result = f(d, m); });
    return result;
  }
  bool HasData();

  // Snapshots read on the menu's thread.
  std::vector<usercontext::NodeRecord> Nodes();
  std::vector<std::string> Texts();  // QLIST, in its order
  std::vector<std::int32_t> Levels();
  tree::Locals Locals();
  std::int32_t Selected(std::int32_t field = +menu::MenuField::List1);
  std::int32_t WindowNumber(std::int32_t field, PropertyCode code);
  std::string WindowText(std::int32_t field, PropertyCode code);
  bool Hidden() { return WindowNumber(0, PropertyCode::Hide) != 0; }
  // Position of the first node with the text (Latin-1), 0 when none.
  std::int32_t RowOf(std::string_view latin1, std::int32_t nth = 1);

  // Answers for the next message boxes, in order; an unanswered box takes its safe answer.
  void QueueAnswer(std::int32_t button);

  // The records, in the order things happened.
  std::vector<PropertyRecord> Properties() const;
  std::vector<PropertyRecord> PropertiesOf(PropertyCode code) const;
  std::vector<SelectionRecord> Selections() const;
  std::vector<PostedRecord> PostedEvents() const;
  std::vector<std::int32_t> KeysPressed() const;
  std::vector<std::int32_t> AlertsAdded() const;
  std::vector<MessageRecord> Messages() const;
  std::vector<NotifyRecord> Notifications() const;
  std::vector<std::string> ProgramsRun() const;
  std::vector<ReturnRecord> Returns() const;
  std::vector<std::optional<std::string>> ProcedureNames() const;
  // All of the above but programs and starts, one line each in the order they happened
  // across kinds (driver::RecordingProbe::Journal).
  std::vector<std::string> Journal() const;
  std::size_t ViewsOpened() const;
  std::optional<EndRecord> End(ThreadNumber thread) const;
  // Notifications that reached thread 1's queue (this test's thread), taken from it.
  std::vector<NotifyRecord> TakeHostNotifications();
  void ClearRecords();

  // Started procedures as the stand-ins saw them: exported name, stack, argument, thread.
  struct StartRecord {
    std::string name;
    std::int64_t stack = 0;
    std::optional<std::string> argument;
    ThreadNumber thread = 0;
  };
  std::vector<StartRecord> Starts() const;

 private:
  usercontext::RecordingSiblings siblings_;
  driver::RecordingProbe recorder_;
  driver::AnswerQueue answers_;
  driver::OpenMenus menus_;
  std::unique_ptr<driver::HeadlessHooks> hooks_;
  ThreadNumber current_ = 0;
  std::vector<ThreadNumber> opened_;

  mutable std::mutex mutex_;
  std::vector<std::string> programs_;
};

// A text as part of a test case's name: letters and digits stay, every other run of
// characters becomes one "_"; "Empty" for the empty text, "Blanks" for one of blanks only.
std::string CaseWord(std::string_view text);

// The text argument `i` of a recorded call, trailing blanks cut; "" when it is no text.
std::string TextArg(const usercontext::Call& call, std::size_t i);

// A test with its own driver and the shared globals blank at its start.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { usercontext::ClearGlobals(); }
  void TearDown() override { usercontext::ClearGlobals(); }

  MenuDriver menu;
};

}  // namespace kw::testing
