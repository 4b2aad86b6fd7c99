// The run-time's numeric codes, one table each: events, window properties, keys, message
// box icons and buttons, requests. The numbers are part of the contract with the modules
// and the views, so they never change.
#pragma once

#include <cstdint>

namespace kw {

enum class EventCode : std::int32_t {
  None = 0,
  Accepted = 1,         // a control was accepted: button pressed, row chosen, entry confirmed
  NewSelection = 2,     // a list's selected row changed
  Selected = 3,         // a control got the focus
  Expanded = 4,         // the user opened a tree branch
  Contracted = 5,       // the user closed a tree branch
  AlertKey = 15,        // an alert key of the window was pressed
  CloseWindow = 0x201,  // the user closes the window
  OpenWindow = 0x203,   // the window has just been opened
  Notify = 0x209,       // a notification (code, thread, parameter) arrived
  BringBack = 1024,     // posted from outside: bring the menu back when the flag is set
  ShowAgain = 99999,    // posted from outside: show the menu again
};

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

// Key codes: the key's virtual-key code, plus 1024 with Alt.
enum class KeyCode : std::int32_t {
  None = 0,
  MouseLeft2 = 5,  // a double click of the left mouse button
  Enter = 13,
  AltF11 = 1146,
  AltF12 = 1147,
};

enum class Icon : std::int32_t {
  None = 0,
  Exclamation = 32515,
  Information = 32516,
};

// Message box buttons: codes that add up; a box returns the code of the button pressed.
enum class Button : std::int32_t {
  None = 0,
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
  None = 0,
  Insert = 1,
  Change = 2,
  Delete = 3,
  Select = 4,
  Process = 5,
  ViewOnly = 6,  // what the menu asks of Run (number, request) when the user has no rights
};

enum class Response : std::uint8_t {
  None = 0,
  Completed = 1,
  Cancelled = 2,
};

// What the window manager's operations return.
enum class Level : std::uint8_t {
  Benign = 0,    // go on
  Notify = 5,    // the handling of this event ended early
};

constexpr std::uint8_t kNotAllowed = 3;  // Init: the user may not run the procedure

}  // namespace kw
