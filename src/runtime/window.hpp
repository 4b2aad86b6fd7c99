// The window model: a window prepared from its resource description and bound to the
// queues and variables of the procedure that owns it. It keeps every property by code,
// the lists' selections, the controls' contents, the alert keys and the current event;
// it applies what the user did (reported by a view, or by a headless driver) before the
// window manager sees the event, and tells its view of every change.
// Owned by, and used on, the thread of the procedure that prepared it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/bindings.hpp"
#include "runtime/event.hpp"
#include "runtime/export.hpp"
#include "runtime/message_box.hpp"
#include "runtime/probe.hpp"
#include "runtime/property.hpp"
#include "runtime/threads.hpp"
#include "runtime/window_observer.hpp"
#include "runtime/window_resource.hpp"

namespace kw {

class KWOMD_RUNTIME_API Window {
 public:
  // `bindings` in the order of the description's binding slots.
  Window(const WindowDesc& desc, std::vector<std::unique_ptr<Binding>> bindings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const WindowDesc& Desc() const { return desc_; }
  ThreadNumber Thread() const { return thread_; }

  // Shows the window; it becomes its thread's current window and gets its view.
  void Open();
  bool IsOpen() const { return open_; }
  // Takes the window off the screen; it stays its thread's current window until destroyed.
  void Close();

  // Properties by code; field 0 is the window itself.
  void SetProperty(std::int32_t field, PropertyCode code, PropertyValue value, WindowRef ref = WindowRef::Own);
  PropertyValue Property(std::int32_t field, PropertyCode code) const;
  std::int32_t Number(std::int32_t field, PropertyCode code) const { return AsNumber(Property(field, code)); }

  // The selected row of a list (0 = none) and selecting one.
  std::int32_t Choice(std::int32_t field) const;
  void Select(std::int32_t field, std::int32_t row);

  void AddAlert(std::int32_t key);
  bool IsAlert(std::int32_t key) const { return alerts_.count(key) != 0; }

  // Posts an event for one of this window's controls to its own thread.
  void Post(EventCode code, std::int32_t field);
  // Puts a key into the window's input as if the user had pressed it.
  void PressKey(std::int32_t key);

  // Controls from their variables, and variables from their controls.
  void Display();
  void Update();

  // Shows the box (the safe answer when no view shows it) and returns the button pressed.
  Button MessageBox(MessageBoxRequest request);

  // The event being handled.
  const WindowEvent& CurrentEvent() const { return current_; }
  EventCode EventNumber() const { return current_.code; }
  std::int32_t Accepted() const { return current_.code == EventCode::Accepted ? current_.field : 0; }
  std::int32_t Field() const { return current_.field; }
  std::int32_t Key() const { return current_.key; }

  // Why the window would refuse what the user did, or nothing when it may be done: the
  // user acts only on a control the window has, that is shown and enabled (with every
  // sheet or tab that holds it, and the window itself), and picks only a row its list
  // holds. Keys and closing belong to the window and are never refused. This holds for
  // whatever view or driver reports the action, so a view that forgets to grey out a
  // control, or a second double-click still queued when the window hid itself, still
  // cannot get past the per-control rights.
  [[nodiscard]] std::optional<Refusal> Refuses(const UserAction& action) const;
  // Why the window would refuse a posted event: one that another thread posted is taken
  // only when it is one of the events that come from outside (TakenFromOutside).
  [[nodiscard]] std::optional<Refusal> Refuses(const PostedEvent& posted) const;

  // Applies what the user did and returns the event the window manager is to handle, or
  // nothing when the action raises no event or is refused (the probe hears of a refusal).
  [[nodiscard]] std::optional<WindowEvent> Take(const UserAction& action);
  // The event the window manager is to handle for a posted one, or nothing when it is
  // refused (the probe hears of it).
  [[nodiscard]] std::optional<WindowEvent> Take(const PostedEvent& posted);
  void SetCurrent(WindowEvent event) { current_ = event; }

  // A copy of what a view shows, for views and inspectors.
  WindowState State() const;

 private:
  struct ControlState {
    std::string contents;
    std::int32_t selected = 0;
    std::vector<ListRow> shownRows;  // what the view was last given
    ListBinding::Marks shownMarks;   // the list's marks when they were read
  };

  const ControlDesc* Control(std::int32_t field) const { return desc_.Control(field); }
  // Whether `code` (Hide or Disable) is set on the control, on a sheet or tab holding it,
  // or on the window.
  bool Flagged(const ControlDesc& control, PropertyCode code) const;
  ListBinding* ListOf(std::int32_t field) const;
  VariableBinding* VariableOf(std::int32_t field) const;
  void ApplyToVariable(std::int32_t field);
  void PublishRows(std::int32_t field, bool force);

  const WindowDesc& desc_;
  std::vector<std::unique_ptr<Binding>> bindings_;
  ThreadNumber thread_;
  bool open_ = false;
  std::map<std::pair<std::int32_t, PropertyCode>, PropertyValue> properties_;
  std::map<std::int32_t, ControlState> controls_;
  std::set<std::int32_t> alerts_;
  WindowEvent current_;
  std::unique_ptr<WindowObserver> view_;
  std::shared_ptr<bool> readyToken_;  // while the view has not been told the window is ready
  Window* previousCurrent_ = nullptr;
};

// The framework's special reference: the calling thread's current window (nullptr when
// the thread has none).
KWOMD_RUNTIME_API Window* CurrentWindow();

// Sets a property through the special reference; does nothing when there is no window.
KWOMD_RUNTIME_API void SetCurrentWindowProperty(std::int32_t field, PropertyCode code, PropertyValue value);
// Redisplays the current window's controls from their variables.
KWOMD_RUNTIME_API void DisplayCurrentWindow();

// Where windows get their views. Without a factory, or when it returns nullptr, a window
// has no view and its message boxes take their safe answer.
using ViewFactory = std::function<std::unique_ptr<WindowObserver>(const Window&)>;
KWOMD_RUNTIME_API void SetViewFactory(ViewFactory factory);

}  // namespace kw
