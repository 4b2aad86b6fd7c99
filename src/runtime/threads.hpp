// Thread numbers, starting procedures on new threads, per-thread event queues,
// notifications and the per-thread globals of the run-time.
//
// Thread 1 is the host's main thread (the first thread that adopts it, or the first
// thread the run-time meets). Every other thread gets the next number when the run-time
// starts it or first meets it; numbers are never reused while the process runs.
// Every function here may be called from any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/event_queue.hpp"
#include "runtime/export.hpp"

namespace kw {

using ThreadNumber = std::int32_t;

// A procedure that runs on a thread of its own; `argument` is its one optional text
// argument (Latin-1).
using Procedure = std::function<void(const std::optional<std::string>& argument)>;

namespace threads {

// Makes the calling thread thread 1 when no thread is yet; returns the caller's number.
KWOMD_RUNTIME_API ThreadNumber AdoptMainThread();

// This thread's number.
KWOMD_RUNTIME_API ThreadNumber Current();

// Starts `procedure` on a new thread with at least `stackSize` bytes of stack and returns
// the new thread's number, or 0 when no thread could be started.
[[nodiscard]] KWOMD_RUNTIME_API ThreadNumber Start(Procedure procedure, std::size_t stackSize,
                                                   std::optional<std::string> argument = std::nullopt);

// The smallest stack a started thread gets, whatever it asked for.
KWOMD_RUNTIME_API std::size_t StackFloor();

// This thread's event queue.
KWOMD_RUNTIME_API EventQueue& Queue();

// Posts an event to a thread's queue; false when that thread does not exist (any more).
// A PostedEvent is marked as coming from outside unless the thread posts to itself.
[[nodiscard]] KWOMD_RUNTIME_API bool Post(ThreadNumber thread, Event event);

// Posts a notification (code, thread, parameter) to `thread`; the sender waits for nothing.
KWOMD_RUNTIME_API bool Notify(std::int32_t code, ThreadNumber thread, std::int32_t parameter);

// Runs `call` on `thread` between its events and waits for it to finish; false when the
// thread does not exist or did not take the call within `timeout`. A call not taken in
// time is withdrawn and never runs, so it may use what the caller holds; a call taken in
// time is waited for however long it runs.
[[nodiscard]] KWOMD_RUNTIME_API bool RunOn(ThreadNumber thread, std::function<void()> call,
                                           std::chrono::milliseconds timeout);

// Waits until `thread` waits on an empty queue or has ended; false when the time is up.
[[nodiscard]] KWOMD_RUNTIME_API bool WaitIdle(ThreadNumber thread, std::chrono::milliseconds timeout);

// Waits until `thread` has ended; false when the time is up.
[[nodiscard]] KWOMD_RUNTIME_API bool WaitEnded(ThreadNumber thread, std::chrono::milliseconds timeout);

KWOMD_RUNTIME_API bool Exists(ThreadNumber thread);

// How many threads started by the run-time are still running.
KWOMD_RUNTIME_API std::size_t RunningCount();

// Hooks run on every thread the run-time starts or first meets, as it starts and as it
// ends (a loaded library's thread attach and detach). Returns an id for RemoveThreadHooks.
KWOMD_RUNTIME_API int AddThreadHooks(std::function<void()> onStart, std::function<void()> onEnd);
KWOMD_RUNTIME_API void RemoveThreadHooks(int id);

}  // namespace threads

// Per-thread globals of the framework: the request and the response of the procedure
// that runs on this thread, and the record-navigation request.
KWOMD_RUNTIME_API std::uint8_t& GlobalRequest();
KWOMD_RUNTIME_API std::uint8_t& GlobalResponse();
KWOMD_RUNTIME_API std::uint8_t& VCRRequest();

}  // namespace kw
