// The run-time's numeric codes, one table each: events, window properties, keys, message
// box icons, buttons and styles, requests and responses, notifications, what the window
// manager's operations return. The numbers are part of the contract with the modules, the
// host and the views, so they never change; every part of the system uses them by name.
#pragma once

#include <cstdint>

namespace kw {

enum class EventCode : std::int32_t {
  None = 0,
  Accepted = 1,         // a control was accepted: button pressed, row chosen, entry confirmed
  NewSelection = 2,     // a list's selected row changed
  GotFocus = 3,         // a control got the focus (handled by TakeSelected)
  Expanded = 4,         // the user opened a tree branch
  Contracted = 5,       // the user closed a tree branch
  AlertKey = 15,        // an alert key of the window was pressed
  CloseWindow = 0x201,  // the user closes the window
  Notify = 0x209,       // a notification (code, thread, parameter) arrived
  BringBack = 1024,     // posted from outside: bring the menu back when the flag is set
  ShowAgain = 99999,    // posted from outside: show the menu again
};

// The events a window takes when another thread posts them; any other posted from
// outside is refused.
constexpr bool TakenFromOutside(EventCode code) { return code == EventCode::BringBack || code == EventCode::ShowAgain; }

enum class PropertyCode : std::int32_t {
  Text = 31744,      // a control's text; a window's title
  YPos = 31747,      // vertical position, in dialog units
  Height = 31749,    // height, in dialog units
  Disable = 31839,   // 1 = disabled
  Hide = 31845,      // 1 = hidden
  Selected = 31887,  // number of the selected row of a list
  P31303 = 31303,    // window layer setting, set by the menu as it opens and on event 1024
  P31304 = 31304,    // window layer setting, set together with 31303
  P31895 = 31895,    // window layer setting, set on event 1024
  P31997 = 31997,    // list layer setting, set on the tree list as the menu opens
};

// Key codes: the key's virtual-key code, plus kAlt when Alt is held.
constexpr std::int32_t kAlt = 1024;
constexpr std::int32_t kKeyF1 = 112;  // F2 to F12 follow it

enum class KeyCode : std::int32_t {
  MouseLeft2 = 5,  // a double click of the left mouse button
  Enter = 13,
  AltF11 = kAlt + kKeyF1 + 10,  // 1146
  AltF12 = kAlt + kKeyF1 + 11,  // 1147
};

// Message box icons: the system's standard icons by number.
enum class Icon : std::int32_t {
  None = 0,
  Exclamation = 32515,
  Information = 32516,
};

// Message box styles. The module passes style 2 with the security key's question; what a
// style changes belongs to the view, and this system's views draw every style alike.
enum class BoxStyle : std::int32_t {
  Plain = 0,
  SecurityQuestion = 2,
};

// Message box buttons: codes that add up; a box returns the code of the button pressed.
enum class Button : std::int32_t {
  Ok = 1,
  Yes = 2,
  No = 4,
  Abort = 8,
  Retry = 16,
  Ignore = 32,
  Cancel = 64,
  Help = 128,
};

constexpr std::int32_t operator|(Button a, Button b) {
  return static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b);
}

// Requests and responses of a procedure (GlobalRequest, GlobalResponse).
enum class Request : std::uint8_t {
  Change = 2,    // a menu called with it disables the controls whose rights code is "2" and an argument
  ViewOnly = 6,  // what the menu asks of Run (number, request) when the user has no rights
};

constexpr std::uint8_t operator+(Request request) { return static_cast<std::uint8_t>(request); }

enum class Response : std::uint8_t {
  Completed = 1,
  Cancelled = 2,  // also Run's answer when the procedure set no response
};

// What the window manager's operations return.
enum class Level : std::uint8_t {
  GoOn = 0,
  NotAllowed = 3,  // Init: the user may not open the procedure
  EndedEarly = 5,  // the handling of this event ended early
};

constexpr std::uint8_t operator+(Level level) { return static_cast<std::uint8_t>(level); }

// Notifications the menu sends to the host's main thread (thread::Notify).
enum class NotifyCode : std::int32_t {
  MenuOpened = 1,  // parameter 0
  MenuHidden = 2,  // parameter: the thread the menu started last, 0 when none
};

constexpr std::int32_t operator+(NotifyCode code) { return static_cast<std::int32_t>(code); }

// The host's main thread, which gets the menu's notifications.
constexpr std::int32_t kHostThread = 1;

}  // namespace kw
