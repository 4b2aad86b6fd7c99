// The trace of a scenario: one JSON object a line, in the order things happen, from the
// run-time's probe, the recording stand-ins' calls and the shared globals' writes. Every
// text leaves as UTF-8. Called on whichever thread does the work; lines never interleave.
// A trace that cannot be written stops (see TraceOutput); the run goes on. Lines of other
// kinds are written beside these with trace_json.hpp.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "runtime/framework_classes.hpp"
#include "runtime/probe.hpp"
#include "trace/trace_output.hpp"
#include "usercontext/recording_siblings.hpp"

namespace kw::trace {

class Tracer final : public Probe {
 public:
  // `hostErrors` and `hostIni` are the runner's own objects, shown as "host".
  Tracer(TraceOutput& out, const ErrorClass* hostErrors, const INIClass* hostIni);

  void PropertySet(WindowRef ref, std::int32_t field, PropertyCode code, const PropertyValue& value) override;
  void RowSelected(std::int32_t field, std::int32_t row) override;
  void EventPosted(EventCode code, std::int32_t field) override;
  void KeyPressed(std::int32_t key) override;
  void AlertAdded(std::int32_t key) override;
  void MessageShown(const MessageBoxRequest& request, std::int32_t answer) override;
  void Notified(std::int32_t code, std::int32_t thread, std::int32_t param) override;
  void ProgramRun(std::string_view commandLine) override;
  void ManagerReturned(std::string_view operation, std::int32_t result) override;
  void ProcedureNamed(const ErrorClass* handler, std::optional<std::string_view> name) override;
  void ActionRefused(const UserAction& action, Refusal why) override;
  void PostRefused(const PostedEvent& posted, Refusal why) override;

  // A call recorded by the stand-ins.
  void Called(const usercontext::Call& call);
  // A write to a shared global; the runner's own writes and the stand-ins' are left out.
  void GlobalWritten(std::string_view name, std::string_view value);
  // KWOMD:TREEAPP returned with this response.
  void Returned(std::int32_t response);

  // Notifications with these codes are not traced (a host's own, sent to itself).
  // Set before the first line.
  void HideNotifications(std::set<std::int32_t> codes) { hiddenNotifications_ = std::move(codes); }

  // Whether a command line shows its password; by default its part is asterisks.
  void ShowSecrets(bool show) { showSecrets_ = show; }

  // The index of the step being run, which a refused action's line names.
  void SetStep(std::size_t step) { step_.store(step); }

  // Marks the calling thread's writes to globals as the runner's own while it lives.
  class RunnerWrites {
   public:
    RunnerWrites();
    ~RunnerWrites();
    RunnerWrites(const RunnerWrites&) = delete;
    RunnerWrites& operator=(const RunnerWrites&) = delete;
  };

 private:
  TraceOutput& out_;
  const ErrorClass* hostErrors_;
  const INIClass* hostIni_;
  std::atomic<std::size_t> step_{0};
  bool showSecrets_ = false;  // set before the first step
  std::set<std::int32_t> hiddenNotifications_;
};

}  // namespace kw::trace
