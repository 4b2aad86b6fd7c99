#include "runtime/threads.hpp"

#include "runtime/probe.hpp"

#include <pthread.h>

#include <cxxabi.h>

#include <cstdio>
#include <exception>
#include <new>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

namespace kw {
namespace {

struct ThreadRecord {
  ThreadNumber number = 0;
  std::shared_ptr<EventQueue> queue = std::make_shared<EventQueue>();
};

struct Hooks {
  int id;
  std::function<void()> onStart;
  std::function<void()> onEnd;
};

class Registry {
 public:
  static Registry& Instance() {
    static Registry* registry = new Registry;  // lives as long as the process: threads may end late
    return *registry;
  }

  // A thread that the run-time meets rather than starts. Number 1 waits for the first of
  // them, even when threads were started before it: those were numbered from 2 on.
  std::shared_ptr<ThreadRecord> Register() {
    auto record = std::make_shared<ThreadRecord>();
    {
      std::lock_guard lock(mutex_);
      if (!mainTaken_) {
        record->number = 1;
        mainTaken_ = true;
      } else {
        record->number = next_++;
      }
      if (next_ <= 1) next_ = 2;
      threads_[record->number] = record;
    }
    return record;
  }

  // Reserves the number of a thread about to be started, so numbers follow start order.
  std::shared_ptr<ThreadRecord> Reserve() {
    std::lock_guard lock(mutex_);
    if (!mainTaken_ && next_ == 1) next_ = 2;  // number 1 stays for the host's main thread
    auto record = std::make_shared<ThreadRecord>();
    record->number = next_++;
    threads_[record->number] = record;
    ++running_;
    return record;
  }

  void Unregister(ThreadNumber number, bool started) {
    {
      std::lock_guard lock(mutex_);
      threads_.erase(number);
      if (started) --running_;
    }
    ended_.notify_all();
  }

  std::shared_ptr<ThreadRecord> Find(ThreadNumber number) {
    std::lock_guard lock(mutex_);
    const auto it = threads_.find(number);
    return it == threads_.end() ? nullptr : it->second;
  }

  bool WaitEnded(ThreadNumber number, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, timeout, [&] { return threads_.count(number) == 0; });
  }

  std::size_t Running() {
    std::lock_guard lock(mutex_);
    return running_;
  }

  int AddHooks(std::function<void()> onStart, std::function<void()> onEnd) {
    std::lock_guard lock(mutex_);
    hooks_.push_back({++lastHookId_, std::move(onStart), std::move(onEnd)});
    return lastHookId_;
  }

  void RemoveHooks(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(hooks_, [id](const Hooks& h) { return h.id == id; });
  }

  std::vector<Hooks> CurrentHooks() {
    std::lock_guard lock(mutex_);
    return hooks_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  std::map<ThreadNumber, std::shared_ptr<ThreadRecord>> threads_;
  ThreadNumber next_ = 1;
  bool mainTaken_ = false;
  std::size_t running_ = 0;
  std::vector<Hooks> hooks_;
  int lastHookId_ = 0;
};

void RunStartHooks() {
  for (const auto& h : Registry::Instance().CurrentHooks()) {
    if (h.onStart) h.onStart();
  }
}

void RunEndHooks() {
  for (const auto& h : Registry::Instance().CurrentHooks()) {
    if (h.onEnd) h.onEnd();
  }
}

// The calling thread's record; a thread the run-time did not start is registered the
// first time it asks, and unregistered when it ends.
class ThisThread {
 public:
  ~ThisThread() {
    if (record_ && !started_) {
      RunEndHooks();
      record_->queue->Close();
      Registry::Instance().Unregister(record_->number, false);
    }
  }

  const std::shared_ptr<ThreadRecord>& Get() {
    if (!record_) {
      record_ = Registry::Instance().Register();
      RunStartHooks();
    }
    return record_;
  }

  void AdoptStarted(std::shared_ptr<ThreadRecord> record) {
    record_ = std::move(record);
    started_ = true;
  }

  bool Has() const { return record_ != nullptr; }

 private:
  std::shared_ptr<ThreadRecord> record_;
  bool started_ = false;
};

thread_local ThisThread tThis;

thread_local std::uint8_t tGlobalRequest = 0;
thread_local std::uint8_t tGlobalResponse = 0;
thread_local std::uint8_t tVCRRequest = 0;

// Stacks below this floor do not run reliably here: the C library, the dynamic loader
// and the sanitizers' run-times take far more than the 25000 bytes that the modules ask
// for. The request stays what the caller gave; only the thread gets more.
#if defined(KWOMD_SANITIZED)
constexpr std::size_t kStackFloor = 8u << 20;
#else
constexpr std::size_t kStackFloor = 512u << 10;
#endif

struct StartBlock {
  Procedure procedure;
  std::optional<std::string> argument;
  std::shared_ptr<ThreadRecord> record;
};

// Says on standard error that a thread's code ended by an exception; the thread then ends
// as if its code had returned, rather than taking the whole process with it.
void ReportEscaped(const char* where) noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kwomd: %s ended by an exception: %s\n", where, e.what());
  } catch (...) {
    std::fprintf(stderr, "kwomd: %s ended by an exception\n", where);
  }
}

void* ThreadMain(void* raw) {
  std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(raw));
  tThis.AdoptStarted(block->record);
  try {
    RunStartHooks();
    block->procedure(block->argument);
  } catch (const abi::__forced_unwind&) {
    throw;  // the thread is being cancelled: the unwinding must go on
  } catch (...) {
    ReportEscaped("a procedure's thread");
  }
  try {
    block->procedure = nullptr;  // the procedure's captures go before the thread is gone
    RunEndHooks();
  } catch (const abi::__forced_unwind&) {
    throw;
  } catch (...) {
    ReportEscaped("a thread's end hook");
  }
  const auto record = block->record;
  block.reset();
  record->queue->Close();
  Registry::Instance().Unregister(record->number, true);
  return nullptr;
}

}  // namespace

namespace threads {

ThreadNumber AdoptMainThread() { return tThis.Get()->number; }

ThreadNumber Current() { return tThis.Get()->number; }

std::size_t StackFloor() { return kStackFloor; }

ThreadNumber Start(Procedure procedure, std::size_t stackSize, std::optional<std::string> argument) {
  if (!procedure) return 0;
  auto& registry = Registry::Instance();
  std::shared_ptr<ThreadRecord> record;
  std::unique_ptr<StartBlock> block;
  try {
    record = registry.Reserve();
    block = std::make_unique<StartBlock>(StartBlock{std::move(procedure), std::move(argument), record});
  } catch (const std::bad_alloc&) {
    if (record) registry.Unregister(record->number, true);
    return 0;
  }
  const ThreadNumber number = record->number;

  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    registry.Unregister(number, true);
    return 0;
  }
  pthread_attr_setstacksize(&attr, std::max(stackSize, kStackFloor));
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t handle;
  // At the system's limit of threads this fails (EAGAIN), and the caller learns it from
  // the 0 it gets.
  const int rc = pthread_create(&handle, &attr, &ThreadMain, block.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    registry.Unregister(number, true);
    return 0;
  }
  block.release();  // the thread owns it now
  return number;
}

EventQueue& Queue() { return *tThis.Get()->queue; }

bool Post(ThreadNumber thread, Event event) {
  const auto record = Registry::Instance().Find(thread);
  if (!record) return false;
  if (auto* posted = std::get_if<PostedEvent>(&event)) {
    // Asked without registering the caller: a thread the run-time never met stays unnumbered.
    posted->fromOutside = !(tThis.Has() && tThis.Get()->number == thread);
  }
  record->queue->Post(std::move(event));
  return true;
}

bool Notify(std::int32_t code, ThreadNumber thread, std::int32_t parameter) {
  if (auto* probe = CurrentProbe()) probe->Notified(code, thread, parameter);
  return Post(thread, Notification{code, Current(), parameter});
}

bool RunOn(ThreadNumber thread, std::function<void()> call, std::chrono::milliseconds timeout) {
  if (thread == Current()) {
    call();
    return true;
  }
  // The caller and the target settle under one lock who has the call: either the target
  // takes it before the caller gives up, and the caller then waits for it to finish, or
  // the caller withdraws it, and the target finds nothing to run.
  struct Pending {
    std::mutex mutex;
    std::condition_variable changed;
    enum class State : std::uint8_t { Waiting, Running, Done, Withdrawn } state = State::Waiting;
    std::function<void()> call;
  };
  auto pending = std::make_shared<Pending>();
  pending->call = std::move(call);
  ThreadCall event{[pending] {
    {
      std::lock_guard lock(pending->mutex);
      if (pending->state != Pending::State::Waiting) return;
      pending->state = Pending::State::Running;
    }
    pending->call();
    {
      std::lock_guard lock(pending->mutex);
      pending->state = Pending::State::Done;
    }
    pending->changed.notify_all();
  }};
  if (!Post(thread, std::move(event))) return false;
  std::unique_lock lock(pending->mutex);
  if (!pending->changed.wait_for(lock, timeout, [&] { return pending->state != Pending::State::Waiting; })) {
    pending->state = Pending::State::Withdrawn;
    pending->call = nullptr;  // what it captured goes now, on the caller's side
    return false;
  }
  pending->changed.wait(lock, [&] { return pending->state == Pending::State::Done; });
  return true;
}

bool WaitIdle(ThreadNumber thread, std::chrono::milliseconds timeout) {
  const auto record = Registry::Instance().Find(thread);
  if (!record) return true;
  return record->queue->WaitIdle(timeout);
}

bool WaitEnded(ThreadNumber thread, std::chrono::milliseconds timeout) {
  return Registry::Instance().WaitEnded(thread, timeout);
}

bool Exists(ThreadNumber thread) { return Registry::Instance().Find(thread) != nullptr; }

std::size_t RunningCount() { return Registry::Instance().Running(); }

int AddThreadHooks(std::function<void()> onStart, std::function<void()> onEnd) {
  return Registry::Instance().AddHooks(std::move(onStart), std::move(onEnd));
}

void RemoveThreadHooks(int id) { Registry::Instance().RemoveHooks(id); }

}  // namespace threads

std::uint8_t& GlobalRequest() { return tGlobalRequest; }
std::uint8_t& GlobalResponse() { return tGlobalResponse; }
std::uint8_t& VCRRequest() { return tVCRRequest; }

}  // namespace kw
