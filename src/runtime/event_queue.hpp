// A thread's event queue. Any thread may post; only the owning thread waits and takes.
// Posting wakes the owner; an optional wake-up hook lets a foreign event loop (a GUI's
// main loop on thread 1) learn that something arrived.
// Thread-safe: every member may be called from any thread unless noted.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "runtime/event.hpp"
#include "runtime/export.hpp"

namespace kw {

class KWOMD_RUNTIME_API EventQueue {
 public:
  void Post(Event event);

  // Owner only: blocks until an event is there and takes it.
  [[nodiscard]] Event Wait();
  // Owner only: takes an event if one is there.
  [[nodiscard]] std::optional<Event> TryTake();
  // Owner only: the event being handled is done (Wait and TryTake start one).
  void Done();

  // Blocks until the owner waits on an empty queue with nothing in hand, or has ended,
  // or the time is up; returns whether it became idle or ended. Used by drivers that must see a settled thread.
  [[nodiscard]] bool WaitIdle(std::chrono::milliseconds timeout);
  std::size_t Size() const;

  // The owner has ended: nothing more will be taken; WaitIdle returns at once from now on.
  void Close();
  bool Closed() const;

  void SetWakeup(std::function<void()> wakeup);

  // Owner only: `once` runs on the owner the next time it finds the queue empty (in Wait
  // before it blocks, or in TryTake), after whatever it is handling now; then it is dropped.
  void WhenIdle(std::function<void()> once);

 private:
  void RunWhenIdle();

  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::condition_variable idle_;
  std::deque<Event> events_;
  bool busy_ = false;
  bool waiting_ = false;
  bool closed_ = false;
  std::function<void()> wakeup_;
  std::vector<std::function<void()>> whenIdle_;  // the owner's alone: no lock
};

}  // namespace kw
