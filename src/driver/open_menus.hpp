// The menus a headless driver runs: each call of KWOMD:TREEAPP on a thread of its own,
// its data and window manager as the menu inspector reports them while it runs, reads of
// that data on the menu's own thread, and what each call left when it ended. Also the
// few steps every driver takes around them: starting a menu, closing it as the user
// would, waiting for the procedures it started, taking what reached the host's queue.
// Any thread, except where a function says whose queue it takes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "menu/menu_data.hpp"
#include "menu/tree_app.hpp"
#include "runtime/event.hpp"
#include "runtime/threads.hpp"
#include "runtime/window_manager.hpp"

namespace kw::driver {

// The stack every driver gives a menu's thread.
inline constexpr std::size_t kMenuStack = 1u << 20;

// The thread's per-thread globals when its call of the menu ended.
struct MenuEnd {
  std::uint8_t globalRequest = 0;
  std::uint8_t globalResponse = 0;
};

enum class ReadResult : std::uint8_t {
  Done,      // the read ran on the menu's thread
  NoMenu,    // no menu runs on that thread
  TimedOut,  // the thread did not take the read in time; it never runs
};

class OpenMenus {
 public:
  // The inspector to install (Hooks::inspector); this object outlives every menu.
  menu::MenuInspector Inspector();

  bool Running(ThreadNumber thread) const;
  std::optional<MenuEnd> End(ThreadNumber thread) const;

  // Runs `read` on the menu's thread with its data and window manager, between events.
  ReadResult Read(ThreadNumber thread, const std::function<void(menu::MenuData&, WindowManager&)>& read,
                  std::chrono::milliseconds timeout);

 private:
  struct Menu {
    menu::MenuData* data = nullptr;
    WindowManager* manager = nullptr;
  };
  mutable std::mutex mutex_;
  std::map<ThreadNumber, Menu> running_;
  std::map<ThreadNumber, MenuEnd> ends_;
};

// Calls KWOMD:TREEAPP on a new thread whose GlobalRequest is `request`; `afterReturn`
// runs on that thread once the call has returned. The thread's number, 0 when none.
[[nodiscard]] ThreadNumber StartMenu(std::uint8_t request, std::function<void()> afterReturn = {});

// Closes the menu's window as the user would and waits until its thread has ended.
[[nodiscard]] bool CloseMenu(ThreadNumber thread, std::chrono::milliseconds timeout);

// Waits until no thread that the run-time started is running any more.
[[nodiscard]] bool WaitForStartedThreads(std::chrono::milliseconds timeout);

// Takes every event waiting in the calling thread's own queue (on thread 1: what the
// module notified the host of) and hands each notification to `onNotify`.
void TakeQueued(const std::function<void(const Notification&)>& onNotify = {});

}  // namespace kw::driver
