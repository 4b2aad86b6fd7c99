// The one interface through which a view learns what a window does. The window calls it
// on its own thread, in the order things happen; a view that draws elsewhere copies
// what it is given and shows it on its own thread. A view never writes the window: what
// the user does goes back as events posted to the window's thread (see UserAction).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/bindings.hpp"
#include "runtime/codes.hpp"
#include "runtime/export.hpp"
#include "runtime/message_box.hpp"
#include "runtime/property.hpp"
#include "runtime/threads.hpp"

namespace kw {

class Window;

// Everything a view needs to draw a window the moment it opens.
struct WindowState {
  ThreadNumber thread = 0;  // where the view posts the user's actions
  struct Control {
    std::int32_t field = 0;
    std::string contents;  // an entry's text, a check box's "0"/"1" (Latin-1)
    bool hidden = false;
    bool disabled = false;
    std::int32_t selected = 0;
    std::int32_t y = 0;
    std::int32_t height = 0;
    std::vector<ListRow> rows;
  };
  std::string title;
  bool hidden = false;
  std::vector<Control> controls;
};

class KWOMD_RUNTIME_API WindowObserver {
 public:
  virtual ~WindowObserver() = default;

  // The notifications do nothing unless a view draws what they tell; a headless view
  // that only answers message boxes overrides none of them.
  virtual void Opened(const Window& /*window*/, const WindowState& /*state*/) {}
  virtual void Closed() {}
  // The window's thread has done what it does on opening and waits for the user: a view
  // that holds the window back until its first changes are in shows it now.
  virtual void Ready() {}
  // `field` 0 is the window itself.
  virtual void PropertyChanged(std::int32_t /*field*/, PropertyCode /*code*/, const PropertyValue& /*value*/) {}
  virtual void RowsChanged(std::int32_t /*field*/, const std::vector<ListRow>& /*rows*/) {}
  // Only levels changed since the rows last given (branches opened or closed): `rows`
  // are all of them, as RowsChanged would give them. A view that keeps the rows it was
  // given can take the levels alone.
  virtual void LevelsChanged(std::int32_t field, const std::vector<ListRow>& rows) { RowsChanged(field, rows); }
  virtual void SelectionChanged(std::int32_t /*field*/, std::int32_t /*row*/) {}
  virtual void ContentsChanged(std::int32_t /*field*/, const std::string& /*contents*/) {}
  // Shows a modal box and returns the button pressed; blocks the window's thread.
  virtual Button AskMessageBox(const MessageBoxRequest& request) = 0;
};

}  // namespace kw
