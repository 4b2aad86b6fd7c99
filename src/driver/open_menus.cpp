/*
 * Two tables keyed by thread number follow the menus: the inspector callback adds a menu when it
 * starts, and at its end drops it and keeps the globals it left. Reads are sent to the menu's own
 * thread and look the menu up there, so the mutex guards just the tables, not the menu data. The
 * free functions start a menu's thread, post it a close, poll for started threads to finish and
 * drain the caller's queue.
 */
#include "driver/open_menus.hpp"

#include <thread>
#include <utility>

namespace kw::driver {

menu::MenuInspector OpenMenus::Inspector() {
  return [this](menu::MenuData* data, WindowManager* manager) {
    std::lock_guard lock(mutex_);
    const ThreadNumber thread = threads::Current();
    if (data != nullptr) {
      running_[thread] = {data, manager};
    } else {
      // Null data marks the end of the call. The globals belong to the thread, so they are copied
      // here, while the callback still runs on it.
      running_.erase(thread);
      ends_[thread] = {GlobalRequest(), GlobalResponse()};
    }
  };
}

bool OpenMenus::Running(ThreadNumber thread) const {
  std::lock_guard lock(mutex_);
  return running_.count(thread) != 0;
}

std::optional<MenuEnd> OpenMenus::End(ThreadNumber thread) const {
  std::lock_guard lock(mutex_);
  const auto it = ends_.find(thread);
  if (it == ends_.end()) return std::nullopt;
  return it->second;
}

ReadResult OpenMenus::Read(ThreadNumber thread, const std::function<void(menu::MenuData&, WindowManager&)>& read,
                           std::chrono::milliseconds timeout) {
  bool found = false;
  const bool ran = threads::RunOn(
      thread,
      [&] {
        Menu menu;
        {
          // Held for the lookup alone, so the callback may call Running or End without deadlocking
          // on this mutex.
          std::lock_guard lock(mutex_);
          const auto it = running_.find(thread);
          if (it == running_.end()) return;
          menu = it->second;
        }
        found = true;
        read(*menu.data, *menu.manager);
      },
      timeout);
  // A thread that is gone counts as having no menu, not as a timeout.
  if (!threads::Exists(thread) && !ran) return ReadResult::NoMenu;
  if (!ran) return ReadResult::TimedOut;
  return found ? ReadResult::Done : ReadResult::NoMenu;
}

ThreadNumber StartMenu(std::uint8_t request, std::function<void()> afterReturn) {
  return threads::Start(
      [request, afterReturn = std::move(afterReturn)](const std::optional<std::string>&) {
        GlobalRequest() = request;
        KWOMD::TREEAPP();
        if (afterReturn) afterReturn();
      },
      kMenuStack);
}

bool CloseMenu(ThreadNumber thread, std::chrono::milliseconds timeout) {
  // A menu already gone takes no Close: WaitEnded reports that it has ended.
  static_cast<void>(threads::Post(thread, UserAction{user::Close{}}));
  return threads::WaitEnded(thread, timeout);
}

bool WaitForStartedThreads(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (threads::RunningCount() != 0) {
    // Tested after the count, so a zero timeout still succeeds when nothing runs.
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void TakeQueued(const std::function<void(const Notification&)>& onNotify) {
  auto& queue = threads::Queue();
  while (auto event = queue.TryTake()) {
    if (const auto* n = std::get_if<Notification>(&*event); n && onNotify) onNotify(*n);
    queue.Done();
  }
}

}  // namespace kw::driver
