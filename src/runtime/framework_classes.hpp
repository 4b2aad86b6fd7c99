// The small classes of the application framework that modules hand to each other: the
// error handler and its per-thread status, the settings-file object, the translator, the
// fuzzy matcher, the toolbar and a data file's manager. They hold what their callers give
// them; a host may derive its own and pass those in.
// ErrorClass may be shared by every thread; the others belong to their creator.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/export.hpp"
#include "runtime/threads.hpp"

namespace kw {

class KWOMD_RUNTIME_API ErrorStatusClass {
 public:
  virtual ~ErrorStatusClass() = default;
};

class KWOMD_RUNTIME_API ErrorClass {
 public:
  virtual ~ErrorClass() = default;
  virtual void Init(ErrorStatusClass* status);
  // Names the procedure that runs on the calling thread; without a name, ends the naming.
  virtual void SetProcedureName(std::optional<std::string_view> name = std::nullopt);
  // The name set on the calling thread, empty when none.
  std::string ProcedureName() const;
  ErrorStatusClass* Status() const { return status_; }

 private:
  mutable std::mutex mutex_;
  ErrorStatusClass* status_ = nullptr;
  std::map<ThreadNumber, std::string> names_;
};

class KWOMD_RUNTIME_API INIClass {
 public:
  virtual ~INIClass() = default;
  virtual void Init(std::string_view fileName, std::int32_t first, std::int32_t second);
  virtual void Kill();
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
};

class KWOMD_RUNTIME_API TranslatorClass {
 public:
  virtual ~TranslatorClass() = default;
  virtual void Init() { ready_ = true; }
  virtual void Kill() { ready_ = false; }
  bool Ready() const { return ready_; }

 private:
  bool ready_ = false;
};

class KWOMD_RUNTIME_API FuzzyClass {
 public:
  virtual ~FuzzyClass() = default;
  virtual void Init() { options_.clear(); }
  virtual void SetOption(std::int32_t option, std::int32_t value) { options_[option] = value; }
  virtual void Kill() { options_.clear(); }
  std::int32_t Option(std::int32_t option) const {
    const auto it = options_.find(option);
    return it == options_.end() ? 0 : it->second;
  }

 private:
  std::map<std::int32_t, std::int32_t> options_;
};

class KWOMD_RUNTIME_API ToolbarClass {
 public:
  virtual ~ToolbarClass() = default;
};

class KWOMD_RUNTIME_API FileManager {
 public:
  virtual ~FileManager() = default;
  virtual void SetErrors(ErrorClass* errors) { errors_ = errors; }
  ErrorClass* Errors() const { return errors_; }

 private:
  ErrorClass* errors_ = nullptr;
};

}  // namespace kw
