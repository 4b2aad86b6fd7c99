#include "driver/answering_view.hpp"

namespace kw::driver {

AnswerQueue::AnswerQueue(const std::vector<std::int32_t>& answers) : answers_(answers.begin(), answers.end()) {}

void AnswerQueue::Push(std::int32_t button) {
  std::lock_guard lock(mutex_);
  answers_.push_back(button);
}

std::int32_t AnswerQueue::Next(const MessageBoxRequest& request) {
  std::lock_guard lock(mutex_);
  if (answers_.empty()) return SafeAnswer(request);
  const std::int32_t answer = answers_.front();
  answers_.pop_front();
  return answer;
}

ViewFactory AnswerQueue::Views() {
  return [this](const Window&) -> std::unique_ptr<WindowObserver> {
    {
      std::lock_guard lock(mutex_);
      ++viewsMade_;
    }
    return std::make_unique<AnsweringView>(*this);
  };
}

std::size_t AnswerQueue::ViewsMade() const {
  std::lock_guard lock(mutex_);
  return viewsMade_;
}

}  // namespace kw::driver
