/*
 * Passes events from posting threads to the owner, first in, first out, under one mutex. Taking an
 * event sets busy_; Done, the next Wait or an empty TryTake clears it. WaitIdle reads that flag
 * together with waiting_, so an empty queue whose last event is still being handled does not count
 * as idle.
 */
#include "runtime/event_queue.hpp"

namespace kw {

void EventQueue::Post(Event event) {
  std::function<void()> wakeup;
  {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    wakeup = wakeup_;
  }
  arrived_.notify_one();
  // Runs a copy with the mutex released, so the hook may call back into this queue without
  // deadlock.
  if (wakeup) wakeup();
}

void EventQueue::RunWhenIdle() {
  // A hook may post, or add another hook; those added now wait for the next empty queue.
  auto hooks = std::move(whenIdle_);
  whenIdle_.clear();
  for (auto& hook : hooks) hook();
}

Event EventQueue::Wait() {
  // Comes before the lock because Size and a hook's Post take the same mutex. If a hook posts, the
  // wait below finds that event and does not block.
  if (!whenIdle_.empty() && Size() == 0) RunWhenIdle();
  std::unique_lock lock(mutex_);
  busy_ = false;
  if (events_.empty()) {
    waiting_ = true;
    idle_.notify_all();
    arrived_.wait(lock, [this] { return !events_.empty(); });
    waiting_ = false;
  }
  Event event = std::move(events_.front());
  events_.pop_front();
  busy_ = true;
  return event;
}

std::optional<Event> EventQueue::TryTake() {
  if (!whenIdle_.empty() && Size() == 0) RunWhenIdle();
  std::lock_guard lock(mutex_);
  if (events_.empty()) {
    busy_ = false;
    idle_.notify_all();
    return std::nullopt;
  }
  Event event = std::move(events_.front());
  events_.pop_front();
  busy_ = true;
  return event;
}

void EventQueue::Done() {
  std::lock_guard lock(mutex_);
  busy_ = false;
  if (events_.empty()) idle_.notify_all();
}

bool EventQueue::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, timeout, [this] { return closed_ || (waiting_ && events_.empty() && !busy_); });
}

std::size_t EventQueue::Size() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

void EventQueue::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  idle_.notify_all();
}

bool EventQueue::Closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void EventQueue::WhenIdle(std::function<void()> once) { whenIdle_.push_back(std::move(once)); }

void EventQueue::SetWakeup(std::function<void()> wakeup) {
  std::lock_guard lock(mutex_);
  wakeup_ = std::move(wakeup);
}

}  // namespace kw
