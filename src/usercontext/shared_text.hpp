// A process-wide global that several threads read and write: every read is a whole
// copy and every write a whole assignment, so no thread ever sees half a value.
// Any thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include "usercontext/export.hpp"

namespace kw::usercontext {

// Told of every write to a shared global: its name ("QOR:PROCESO") and its new value
// (Latin-1, trailing blanks cut). Set by tools that trace; called on the writing thread.
using GlobalWriteHook = std::function<void(std::string_view name, std::string_view value)>;
KWOMD_USERCONTEXT_API void SetGlobalWriteHook(GlobalWriteHook hook);
KWOMD_USERCONTEXT_API void ReportGlobalWrite(std::string_view name, std::string_view value);

template <class FixedText>
class SharedText {
 public:
  explicit SharedText(std::string_view name) : name_(name) {}
  SharedText(const SharedText&) = delete;
  SharedText& operator=(const SharedText&) = delete;

  std::string_view Name() const { return name_; }
  FixedText Get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  std::string Clipped() const { return Get().Str(); }
  void Set(std::string_view value) {
    FixedText copy;
    copy = value;
    {
      std::lock_guard lock(mutex_);
      value_ = copy;
    }
    ReportGlobalWrite(name_, copy.Clipped());
  }

 private:
  std::string_view name_;
  mutable std::mutex mutex_;
  FixedText value_;
};

}  // namespace kw::usercontext
