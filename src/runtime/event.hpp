// One event in a thread's queue: what the user did in a view, what the module posted to
// its own window, a notification or an event posted from another thread.
// Plain value: built on one thread, handled on the thread it was posted to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "runtime/codes.hpp"

namespace kw {

// What a view reports the user did; the window applies it to its controls before the
// window manager sees the event that follows from it.
enum class UserAction : std::uint8_t {
  None,
  SelectRow,  // select `row` of list `field`                  -> NewSelection
  Accept,     // accept `field` (an entry takes what EditText left) -> Accepted
  EditText,   // the entry's content became `text`             -> no event
  Tick,       // the check box became `row` (0 or 1)           -> Accepted
  ChooseRow,  // pick `row` of a drop-down list and accept it  -> Accepted
  PressKey,   // the key `key` was pressed                     -> AlertKey when it is one
  OpenBranch, // open (row > 0) or close a tree branch         -> Expanded / Contracted
  Close,      // close the window                              -> CloseWindow
};

// Why the window refused a user's action.
enum class Refusal : std::uint8_t {
  NoControl,  // the window has no such control
  Hidden,     // the control, or a sheet or tab that holds it, is hidden
  Disabled,   // the control, or a sheet or tab that holds it, is disabled
  NoRow,      // the control's list does not hold that row (or it is not a list)
};

struct Event {
  EventCode code = EventCode::None;
  std::int32_t field = 0;
  std::int32_t key = 0;

  UserAction action = UserAction::None;
  std::int32_t row = 0;
  bool open = false;
  std::string text;  // Latin-1

  // Notify
  std::int32_t notifyCode = 0;
  std::int32_t notifyThread = 0;
  std::int32_t notifyParam = 0;

  // A call to run on the queue's thread between events (used to inspect a thread's data
  // safely); it does not reach the window manager.
  std::function<void()> call;
};

// What a view or a driver posts when the user acts on control `field`: `row` is the row
// (SelectRow, ChooseRow), the new state (Tick) or the branch's row (OpenBranch), `key`
// the key pressed, `open` whether a branch opens, `text` an entry's new content (Latin-1).
inline Event UserEvent(UserAction action, std::int32_t field, std::int32_t row = 0, bool open = false,
                       std::string text = {}, std::int32_t key = 0) {
  Event event;
  event.action = action;
  event.field = field;
  event.row = row;
  event.open = open;
  event.text = std::move(text);
  event.key = key;
  return event;
}

}  // namespace kw
