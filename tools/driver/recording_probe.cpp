/*
 * Keeps a separate list for each kind of event reported to it, appending under one mutex so that
 * several threads may report at once. Most records begin with the number of the thread that made
 * the report. The readers return copies taken under the same mutex, so a caller can go through a
 * list while reports continue. Order is kept within a list but not between lists.
 */
#include "recording_probe.hpp"

namespace kw::driver {

void RecordingProbe::PropertySet(WindowRef ref, std::int32_t field, PropertyCode code, const PropertyValue& value) {
  std::lock_guard lock(mutex_);
  properties_.push_back({threads::Current(), ref, field, code, value});
}

void RecordingProbe::RowSelected(std::int32_t field, std::int32_t row) {
  std::lock_guard lock(mutex_);
  selections_.push_back({threads::Current(), field, row});
}

void RecordingProbe::EventPosted(EventCode code, std::int32_t field) {
  std::lock_guard lock(mutex_);
  posted_.push_back({threads::Current(), code, field});
}

void RecordingProbe::KeyPressed(std::int32_t key) {
  std::lock_guard lock(mutex_);
  // Keys and alerts are stored as bare codes, without the reporting thread.
  keys_.push_back(key);
}

void RecordingProbe::AlertAdded(std::int32_t key) {
  std::lock_guard lock(mutex_);
  alerts_.push_back(key);
}

void RecordingProbe::MessageShown(const MessageBoxRequest& request, std::int32_t answer) {
  std::lock_guard lock(mutex_);
  messages_.push_back({threads::Current(), request, answer});
}

void RecordingProbe::Notified(std::int32_t code, std::int32_t thread, std::int32_t param) {
  std::lock_guard lock(mutex_);
  // Two threads are kept here: first the one that reports, then the one named in the notification.
  notifications_.push_back({threads::Current(), code, thread, param});
}

void RecordingProbe::ManagerReturned(std::string_view operation, std::int32_t result) {
  std::lock_guard lock(mutex_);
  // The name arrives as a view, so it is copied into a string that the record owns.
  returns_.push_back({threads::Current(), std::string(operation), result});
}

void RecordingProbe::ProcedureNamed(const ErrorClass*, std::optional<std::string_view> name) {
  std::lock_guard lock(mutex_);
  // An absent name is stored as an empty optional, which keeps it distinct from a name that is an
  // empty text.
  names_.push_back(name ? std::optional<std::string>(std::string(*name)) : std::nullopt);
}

std::vector<PropertyRecord> RecordingProbe::Properties() const {
  std::lock_guard lock(mutex_);
  // The copy is made before the lock is released, since the return value is built before locals
  // are destroyed.
  return properties_;
}

std::vector<SelectionRecord> RecordingProbe::Selections() const {
  std::lock_guard lock(mutex_);
  return selections_;
}

std::vector<PostedRecord> RecordingProbe::Posted() const {
  std::lock_guard lock(mutex_);
  return posted_;
}

std::vector<std::int32_t> RecordingProbe::Keys() const {
  std::lock_guard lock(mutex_);
  return keys_;
}

std::vector<std::int32_t> RecordingProbe::Alerts() const {
  std::lock_guard lock(mutex_);
  return alerts_;
}

std::vector<MessageRecord> RecordingProbe::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<NotifyRecord> RecordingProbe::Notifications() const {
  std::lock_guard lock(mutex_);
  return notifications_;
}

std::vector<ReturnRecord> RecordingProbe::Returns() const {
  std::lock_guard lock(mutex_);
  return returns_;
}

std::vector<std::optional<std::string>> RecordingProbe::Names() const {
  std::lock_guard lock(mutex_);
  return names_;
}

void RecordingProbe::Clear() {
  // One lock spans all nine lists, so a report from another thread lands either wholly before the
  // clearing or wholly after it.
  std::lock_guard lock(mutex_);
  properties_.clear();
  selections_.clear();
  posted_.clear();
  keys_.clear();
  alerts_.clear();
  messages_.clear();
  notifications_.clear();
  returns_.clear();
  names_.clear();
}

}  // namespace kw::driver
