// Calls handed to an object on the GUI thread from other threads. The calls wait in a
// queue of the receiver's, guarded by a lock of ours, and one event tells the receiver
// to run them; so everything a call captured is made before the lock is released on
// the sending thread and used and destroyed on the receiver's thread after it is taken.
// Post from any thread; Run from the receiver's event(), on its thread.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <deque>
#include <functional>
#include <mutex>

namespace kw::qtview {

class CallInbox {
 public:
  explicit CallInbox(QObject* receiver) : receiver_(receiver) {}
  CallInbox(const CallInbox&) = delete;
  CallInbox& operator=(const CallInbox&) = delete;

  void Post(std::function<void()> call) {
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(std::move(call));
    }
    QCoreApplication::postEvent(receiver_, new QEvent(Kind()));
  }

  // For the receiver's event(): runs the calls waiting and returns true when `event`
  // is the one that says they are there.
  bool Run(QEvent* event) {
    if (event->type() != Kind()) return false;
    std::deque<std::function<void()>> calls;
    {
      std::lock_guard lock(mutex_);
      calls.swap(calls_);
    }
    for (auto& call : calls) call();
    return true;
  }

 private:
  // The event type that says calls are waiting, registered once in the process. Defined
  // in the library: a copy inlined into a program and one in the library would each keep
  // a guard of their own for the one type they share, register it twice from two
  // threads, and the program would not know the first event the library posted.
  static QEvent::Type Kind();

  QObject* receiver_;
  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
};

}  // namespace kw::qtview
