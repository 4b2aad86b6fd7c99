// A process-wide probe into what the run-time does on behalf of a module: the properties
// it sets, the rows it selects, the events and keys it posts, the message boxes it shows,
// the notifications it sends, the programs it runs, the user's actions and the posted
// events it refuses. Tools that trace a module install one; without a probe nothing is
// reported. Called on the thread that does the work, so an implementation must be safe
// to call from several threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/codes.hpp"
#include "runtime/event.hpp"
#include "runtime/export.hpp"
#include "runtime/message_box.hpp"
#include "runtime/property.hpp"

namespace kw {

class ErrorClass;

// How a property's window was named: by the window's own reference, or by the
// framework's special reference to the calling thread's current window.
enum class WindowRef : std::uint8_t { Own, Current };

class KWOMD_RUNTIME_API Probe {
 public:
  virtual ~Probe() = default;
  virtual void PropertySet(WindowRef, std::int32_t /*field*/, PropertyCode, const PropertyValue&) {}
  virtual void RowSelected(std::int32_t /*field*/, std::int32_t /*row*/) {}
  virtual void EventPosted(EventCode, std::int32_t /*field*/) {}
  virtual void KeyPressed(std::int32_t /*key*/) {}
  virtual void AlertAdded(std::int32_t /*key*/) {}
  virtual void MessageShown(const MessageBoxRequest&, std::int32_t /*answer*/) {}
  virtual void Notified(std::int32_t /*code*/, std::int32_t /*thread*/, std::int32_t /*param*/) {}
  virtual void ProgramRun(std::string_view /*commandLine*/) {}
  virtual void ManagerReturned(std::string_view /*operation*/, std::int32_t /*result*/) {}
  virtual void ProcedureNamed(const ErrorClass* /*handler*/, std::optional<std::string_view> /*name*/) {}
  // The window refused what the user did (see Window::Refuses); nothing else happened.
  virtual void ActionRefused(const UserAction& /*action*/, Refusal /*why*/) {}
  // The window refused an event that another thread posted (see Window::Refuses).
  virtual void PostRefused(const PostedEvent& /*posted*/, Refusal /*why*/) {}
};

KWOMD_RUNTIME_API void SetProbe(Probe* probe);
KWOMD_RUNTIME_API Probe* CurrentProbe();

}  // namespace kw
