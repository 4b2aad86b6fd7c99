// The events of a thread's queue, one type for each source, each with only the fields it
// has: what the user did in a view (a UserAction), an event posted to a window by the
// module itself or by another thread (PostedEvent), a notification from another thread
// (Notification), and a call to run on the thread (ThreadCall). WindowEvent is what the
// window manager then handles: the framework's current event.
// Plain values: built on one thread, handled on the thread they were posted to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "runtime/codes.hpp"

namespace kw {

// What a view or a headless driver reports the user did; the window applies it to its
// controls (or refuses it) before the window manager sees the event that follows from it.
namespace user {

struct SelectRow {  // -> NewSelection
  std::int32_t field = 0;
  std::int32_t row = 0;
};
struct ChooseRow {  // pick a row of a drop-down list and accept it -> Accepted
  std::int32_t field = 0;
  std::int32_t row = 0;
};
struct Accept {  // a button pressed, an entry confirmed (with what EditText left), a row chosen -> Accepted
  std::int32_t field = 0;
};
struct EditText {  // the entry's content became `text` (Latin-1) -> no event
  std::int32_t field = 0;
  std::string text;
};
struct Tick {  // the check box was ticked or cleared -> Accepted
  std::int32_t field = 0;
  bool ticked = false;
};
struct PressKey {  // a key pressed in the window -> AlertKey when it is one
  std::int32_t key = 0;
};
struct OpenBranch {  // a tree branch opened or closed -> Expanded / Contracted
  std::int32_t field = 0;
  std::int32_t row = 0;
  bool open = false;
};
struct Close {};  // the window closed -> CloseWindow

}  // namespace user

using UserAction = std::variant<user::SelectRow, user::ChooseRow, user::Accept, user::EditText, user::Tick,
                                user::PressKey, user::OpenBranch, user::Close>;

// The control a user's action addresses; 0 for the window's own (a key, closing).
inline std::int32_t FieldOf(const UserAction& action) {
  return std::visit(
      [](const auto& a) -> std::int32_t {
        if constexpr (requires { a.field; }) {
          return a.field;
        } else {
          return 0;
        }
      },
      action);
}

// Why the window refused a user's action.
enum class Refusal : std::uint8_t {
  NoControl,       // the window has no such control
  Hidden,          // the control, a sheet or tab holding it, or the window is hidden
  Disabled,        // the control, a sheet or tab holding it, or the window is disabled
  NoRow,           // the control's list does not hold that row (or it is not a list)
  NotFromOutside,  // another thread posted an event the window takes only from its own
};

// An event for a window's control (`field`) or for the window itself (0), posted by the
// module to its own window or by another thread. threads::Post marks which: of what
// another thread posts, a window takes only the events that come from outside
// (TakenFromOutside), so no thread can post an accept past the window's checks.
struct PostedEvent {
  EventCode code = EventCode::None;
  std::int32_t field = 0;
  bool fromOutside = false;  // set by threads::Post, whatever the poster wrote
};

// A notification sent by thread `from` with its code and parameter.
struct Notification {
  std::int32_t code = 0;
  std::int32_t from = 0;
  std::int32_t parameter = 0;
};

// A call to run on the queue's thread between events (to read a thread's data safely);
// it never reaches the window manager.
struct ThreadCall {
  std::function<void()> run;
};

using Event = std::variant<UserAction, PostedEvent, Notification, ThreadCall>;

// Lambdas as one visitor, for std::visit over an event: Overloaded{[](const PostedEvent&) {...}, ...}.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Spelled out for compilers that do not yet deduce an aggregate's arguments (clang 14).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The event the window manager is handling, as its Take operations read it: the event's
// code, its control (0 for the window) and, for an alert key, the key.
struct WindowEvent {
  EventCode code = EventCode::None;
  std::int32_t field = 0;
  std::int32_t key = 0;
};

}  // namespace kw
