/*
 * Keeps one procedure name per thread behind a mutex, and a settings object's file name until
 * Kill.
 */
#include "runtime/framework_classes.hpp"

#include "runtime/probe.hpp"

namespace kw {

void ErrorClass::Init(ErrorStatusClass* status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

void ErrorClass::SetProcedureName(std::optional<std::string_view> name) {
  // Runs before the lock, so a probe may call ProcedureName without deadlock.
  if (auto* probe = CurrentProbe()) probe->ProcedureNamed(this, name);
  const ThreadNumber thread = threads::Current();
  std::lock_guard lock(mutex_);
  if (name) {
    names_[thread] = std::string(*name);
  } else {
    // Drops the thread's entry; a name it had before the last one does not come back.
    names_.erase(thread);
  }
}

std::string ErrorClass::ProcedureName() const {
  const ThreadNumber thread = threads::Current();
  std::lock_guard lock(mutex_);
  const auto it = names_.find(thread);
  return it == names_.end() ? std::string{} : it->second;
}

void INIClass::Init(std::string_view fileName, std::int32_t, std::int32_t) { fileName_ = fileName; }

void INIClass::Kill() { fileName_.clear(); }

}  // namespace kw
