#include "driver/answering_view.hpp"

namespace kw::driver {

AnswerQueue::AnswerQueue(const std::vector<std::int32_t>& answers) : answers_(answers.begin(), answers.end()) {}

void AnswerQueue::Push(std::int32_t button) {
  std::lock_guard lock(mutex_);
  answers_.push_back(button);
}

Button AnswerQueue::Next(const MessageBoxRequest& request) {
  std::lock_guard lock(mutex_);
  if (answers_.empty()) return SafeAnswer(request);
  // A scenario may answer with any code, even one the box does not offer: it is passed on as given.
  const auto answer = static_cast<Button>(answers_.front());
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
