// A probe that records what the run-time did on the module's behalf, in the order it
// happened, with the thread that did it: properties set, rows selected, events posted,
// keys pressed, alert keys added, message boxes with their answers, notifications, what
// the window manager's operations returned and the procedure names set. Each kind has
// its own list; the journal holds them all as one line each, in the one order in which
// they happened across kinds.
// Any thread: the module's threads record while the driver's thread reads.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/codes.hpp"
#include "runtime/message_box.hpp"
#include "runtime/probe.hpp"
#include "runtime/property.hpp"
#include "runtime/threads.hpp"

namespace kw::driver {

struct PropertyRecord {
  ThreadNumber thread = 0;
  WindowRef ref = WindowRef::Own;
  std::int32_t field = 0;
  PropertyCode code = PropertyCode::Text;
  PropertyValue value;
};

struct SelectionRecord {
  ThreadNumber thread = 0;
  std::int32_t field = 0;
  std::int32_t row = 0;
};

struct PostedRecord {
  ThreadNumber thread = 0;
  EventCode code = EventCode::None;
  std::int32_t field = 0;
};

struct MessageRecord {
  ThreadNumber thread = 0;
  MessageBoxRequest request;
  std::int32_t answer = 0;
};

struct NotifyRecord {
  ThreadNumber from = 0;
  std::int32_t code = 0;
  ThreadNumber to = 0;
  std::int32_t param = 0;
};

struct ReturnRecord {
  ThreadNumber thread = 0;
  std::string operation;
  std::int32_t result = 0;
};

class RecordingProbe final : public Probe {
 public:
  void PropertySet(WindowRef ref, std::int32_t field, PropertyCode code, const PropertyValue& value) override;
  void RowSelected(std::int32_t field, std::int32_t row) override;
  void EventPosted(EventCode code, std::int32_t field) override;
  void KeyPressed(std::int32_t key) override;
  void AlertAdded(std::int32_t key) override;
  void MessageShown(const MessageBoxRequest& request, std::int32_t answer) override;
  void Notified(std::int32_t code, std::int32_t thread, std::int32_t param) override;
  void ManagerReturned(std::string_view operation, std::int32_t result) override;
  void ProcedureNamed(const ErrorClass* handler, std::optional<std::string_view> name) override;

  std::vector<PropertyRecord> Properties() const;
  std::vector<SelectionRecord> Selections() const;
  std::vector<PostedRecord> Posted() const;
  std::vector<std::int32_t> Keys() const;
  std::vector<std::int32_t> Alerts() const;
  std::vector<MessageRecord> Messages() const;
  std::vector<NotifyRecord> Notifications() const;
  std::vector<ReturnRecord> Returns() const;
  std::vector<std::optional<std::string>> Names() const;
  // Every record above as one line, in the order they were made:
  //   prop FIELD CODE VALUE            (CODE as its number; a text VALUE in double quotes;
  //                                     FIELD "current" when set through the current window)
  //   select FIELD ROW    post CODE FIELD    key KEY    alert KEY
  //   message "TEXT" ICON BUTTONS -> ANSWER    notify CODE TO PARAM
  //   returned OPERATION RESULT    named NAME (or "named none")
  std::vector<std::string> Journal() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<PropertyRecord> properties_;
  std::vector<SelectionRecord> selections_;
  std::vector<PostedRecord> posted_;
  std::vector<std::int32_t> keys_;
  std::vector<std::int32_t> alerts_;
  std::vector<MessageRecord> messages_;
  std::vector<NotifyRecord> notifications_;
  std::vector<ReturnRecord> returns_;
  std::vector<std::optional<std::string>> names_;
  std::vector<std::string> journal_;
};

}  // namespace kw::driver
