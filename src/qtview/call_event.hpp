// A call handed to an object on another thread as an event. The event, and the call
// with all it captured, is deleted on the receiver's thread once delivered, so the
// sending thread never touches it after posting it (a queued functor slot would be
// released by whichever thread drops it last).
// PostCall from any thread; RunCall from the receiver's event().
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <functional>

namespace kw::qtview {

class CallEvent final : public QEvent {
 public:
  explicit CallEvent(std::function<void()> call) : QEvent(Kind()), call_(std::move(call)) {}
  static QEvent::Type Kind() {
    static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
  }
  void Run() {
    if (call_) call_();
  }

 private:
  std::function<void()> call_;
};

inline void PostCall(QObject* receiver, std::function<void()> call) {
  QCoreApplication::postEvent(receiver, new CallEvent(std::move(call)));
}

// For a receiver's event(): runs the call and returns true when `event` is one.
inline bool RunCall(QEvent* event) {
  if (event->type() != CallEvent::Kind()) return false;
  static_cast<CallEvent*>(event)->Run();
  return true;
}

}  // namespace kw::qtview
