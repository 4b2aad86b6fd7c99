// A view that draws nothing and answers each message box from a queue of answers given in
// advance, then by the box's safe answer; it counts the windows it was made for.
// Any thread: the menu's thread asks while the driver's thread queues answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/message_box.hpp"
#include "runtime/window.hpp"
#include "runtime/window_observer.hpp"

namespace kw::driver {

class AnswerQueue {
 public:
  AnswerQueue() = default;
  explicit AnswerQueue(const std::vector<std::int32_t>& answers);

  void Push(std::int32_t button);
  // The next queued answer, or the safe answer to `request` when none is left.
  Button Next(const MessageBoxRequest& request);
  // A view factory whose views answer from this queue; the queue outlives every window.
  ViewFactory Views();
  std::size_t ViewsMade() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::int32_t> answers_;
  std::size_t viewsMade_ = 0;
};

class AnsweringView final : public WindowObserver {
 public:
  explicit AnsweringView(AnswerQueue& answers) : answers_(answers) {}
  Button AskMessageBox(const MessageBoxRequest& request) override { return answers_.Next(request); }

 private:
  AnswerQueue& answers_;
};

}  // namespace kw::driver
