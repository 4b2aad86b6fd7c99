/*
 * Registers the event type that wakes a call inbox, once, at first use.
 */
#include "qtview/call_event.hpp"

namespace kw::qtview {

QEvent::Type CallInbox::Kind() {
  static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
  return kind;
}

}  // namespace kw::qtview
