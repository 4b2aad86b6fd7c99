/*
 * Each callback turns one report into a typed record in its own list and a line of text in a
 * shared journal. The lists let a caller check one kind of event by its fields, while the journal
 * keeps the order across kinds, which separate lists lose. One mutex covers both appends, so a
 * reader on another thread finds no list changing under it. Callers get copies, which stay valid
 * after later events or a Clear.
 */
#include "driver/recording_probe.hpp"

namespace kw::driver {
namespace {

std::string Number(std::int32_t n) { return std::to_string(n); }
std::string Number(EventCode code) { return std::to_string(static_cast<std::int32_t>(code)); }
std::string Quoted(std::string_view latin1) { return "\"" + std::string(latin1) + "\""; }

// The list comes in by reference and is copied under the lock; the return value is built before
// the lock is released. Two calls are two separate snapshots, so events may arrive between them.
template <class Record>
std::vector<Record> Copy(std::mutex& mutex, const std::vector<Record>& records) {
  std::lock_guard lock(mutex);
  return records;
}

}  // namespace

void RecordingProbe::PropertySet(WindowRef ref, std::int32_t field, PropertyCode code, const PropertyValue& value) {
  std::lock_guard lock(mutex_);
  properties_.push_back({threads::Current(), ref, field, code, value});
  const auto* text = std::get_if<std::string>(&value);
  // Text is quoted and other values go through AsText. Field 12, code 3 and text AB give: prop 12
  // 3 "AB". For the current window the word current replaces the field number, which then stays in
  // the record alone.
  journal_.push_back("prop " + (ref == WindowRef::Current ? std::string("current") : Number(field)) + " " +
                     Number(static_cast<std::int32_t>(code)) + " " + (text ? Quoted(*text) : AsText(value)));
}

void RecordingProbe::RowSelected(std::int32_t field, std::int32_t row) {
  std::lock_guard lock(mutex_);
  selections_.push_back({threads::Current(), field, row});
  journal_.push_back("select " + Number(field) + " " + Number(row));
}

void RecordingProbe::EventPosted(EventCode code, std::int32_t field) {
  std::lock_guard lock(mutex_);
  posted_.push_back({threads::Current(), code, field});
  journal_.push_back("post " + Number(code) + " " + Number(field));
}

void RecordingProbe::KeyPressed(std::int32_t key) {
  std::lock_guard lock(mutex_);
  keys_.push_back(key);
  journal_.push_back("key " + Number(key));
}

void RecordingProbe::AlertAdded(std::int32_t key) {
  std::lock_guard lock(mutex_);
  alerts_.push_back(key);
  journal_.push_back("alert " + Number(key));
}

void RecordingProbe::MessageShown(const MessageBoxRequest& request, std::int32_t answer) {
  std::lock_guard lock(mutex_);
  messages_.push_back({threads::Current(), request, answer});
  // The order is text, icon, buttons, then the answer after the arrow, as in: message "Exit?" 2 3
  // -> 1.
  journal_.push_back("message " + Quoted(request.text) + " " + Number(static_cast<std::int32_t>(request.icon)) + " " +
                     Number(request.buttons) + " -> " + Number(answer));
}

void RecordingProbe::Notified(std::int32_t code, std::int32_t thread, std::int32_t param) {
  std::lock_guard lock(mutex_);
  notifications_.push_back({threads::Current(), code, thread, param});
  journal_.push_back("notify " + Number(code) + " " + Number(thread) + " " + Number(param));
}

void RecordingProbe::ManagerReturned(std::string_view operation, std::int32_t result) {
  std::lock_guard lock(mutex_);
  // The name arrives as a view, so the record takes its own copy to outlive the call.
  returns_.push_back({threads::Current(), std::string(operation), result});
  journal_.push_back("returned " + std::string(operation) + " " + Number(result));
}

void RecordingProbe::ProcedureNamed(const ErrorClass*, std::optional<std::string_view> name) {
  std::lock_guard lock(mutex_);
  // A missing name stays distinct from an empty one here; in the journal it reads none.
  names_.push_back(name ? std::optional<std::string>(std::string(*name)) : std::nullopt);
  journal_.push_back("named " + (name ? std::string(*name) : std::string("none")));
}

std::vector<PropertyRecord> RecordingProbe::Properties() const { return Copy(mutex_, properties_); }

std::vector<SelectionRecord> RecordingProbe::Selections() const { return Copy(mutex_, selections_); }

std::vector<PostedRecord> RecordingProbe::Posted() const { return Copy(mutex_, posted_); }

std::vector<std::int32_t> RecordingProbe::Keys() const { return Copy(mutex_, keys_); }

std::vector<std::int32_t> RecordingProbe::Alerts() const { return Copy(mutex_, alerts_); }

std::vector<MessageRecord> RecordingProbe::Messages() const { return Copy(mutex_, messages_); }

std::vector<NotifyRecord> RecordingProbe::Notifications() const { return Copy(mutex_, notifications_); }

std::vector<ReturnRecord> RecordingProbe::Returns() const { return Copy(mutex_, returns_); }

std::vector<std::optional<std::string>> RecordingProbe::Names() const { return Copy(mutex_, names_); }

std::vector<std::string> RecordingProbe::Journal() const { return Copy(mutex_, journal_); }

void RecordingProbe::Clear() {
  // One lock spans all the lists, so an event from another thread is either wiped from both its
  // list and the journal or kept in both.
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
  journal_.clear();
}

}  // namespace kw::driver
