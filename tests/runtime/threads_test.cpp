/*
 * Checks, mostly from the host's main thread, how the run-time numbers threads, starts them,
 * passes them events and calls, and waits for them. Most tests start a thread whose procedure
 * returns at once or serves its queue through the event loop helper, drive it with posts,
 * notifications or calls, and wait until it is idle or ended. Results come back through locals
 * captured by reference, many of them without a lock, so the wait must come before they are read.
 * Thread numbers keep growing across tests in one process, so apart from thread 1 they are
 * compared with each other and never with fixed values.
 */
#include "runtime/threads.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <latch>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fresh_process.hpp"

namespace kw {
namespace {

using namespace std::chrono_literals;
constexpr auto kLong = 10s;    // only reached when something is broken
constexpr auto kShort = 30ms;  // for waits that must time out
// Less than the 100 KB that a later test requires of the stack floor, so starts with this size
// also depend on the run-time raising small requests.
constexpr std::size_t kModuleStack = 25000;

// Every test here sees the process from the host's side: the main thread is thread 1.
class Threads : public ::testing::Test {
 protected:
  // Runs before each test on the same thread, so adopting again must give 1 again. A failed ASSERT
  // here keeps the test body from running.
  void SetUp() override { ASSERT_EQ(threads::AdoptMainThread(), 1); }
};

// A thread's event loop: hands each event to `onEvent`, runs the calls it is given, and
// ends after a posted event with code CloseWindow.
Procedure EventLoop(std::function<void(const Event&)> onEvent = {}) {
  // The handler is moved into the closure and lives as long as the procedure, but whatever it
  // captured by reference must outlive the thread.
  return [onEvent = std::move(onEvent)](const std::optional<std::string>&) {
    auto& queue = threads::Queue();
    for (;;) {
      Event event = queue.Wait();
      const auto* posted = std::get_if<PostedEvent>(&event);
      // Worked out before the event is handled and acted on only after Done, so the closing event
      // reaches `onEvent` too and counts as handled.
      const bool stop = posted != nullptr && posted->code == EventCode::CloseWindow;
      if (auto* call = std::get_if<ThreadCall>(&event)) {
        // Calls go past `onEvent`, so a test that collects events never finds RunOn's calls among
        // them.
        call->run();
      } else if (onEvent) {
        onEvent(event);
      }
      // Comes after the handler has returned; that is how WaitIdle can tell an event that was
      // handled from one that was merely taken.
      queue.Done();
      if (stop) return;
    }
  };
}

// Works for threads that run the event loop above, since it is the loop that ends on CloseWindow.
// Once the wait succeeds, the thread no longer touches the locals it captured.
void Stop(ThreadNumber thread) {
  ASSERT_TRUE(threads::Post(thread, PostedEvent{EventCode::CloseWindow}));
  ASSERT_TRUE(threads::WaitEnded(thread, kLong));
}

// Uses EXPECT because the ASSERT macros need a function returning void; the number is returned
// even when a check fails.
ThreadNumber StartAndEnd() {
  const auto t = threads::Start([](const std::optional<std::string>&) {}, kModuleStack);
  EXPECT_NE(t, 0);
  EXPECT_TRUE(threads::WaitEnded(t, kLong));
  return t;
}

TEST_F(Threads, TheMainThreadIsThreadOneAndNoOtherThreadIs) {
  EXPECT_EQ(threads::Current(), 1);
  ThreadNumber inside = 0;
  ThreadNumber adopted = 0;
  const auto t = threads::Start(
      [&](const std::optional<std::string>&) {
        inside = threads::Current();
        // From a thread other than the main one, adopting changes nothing and gives back that
        // thread's own number.
        adopted = threads::AdoptMainThread();  // too late: thread 1 is taken
      },
      kModuleStack);
  ASSERT_TRUE(threads::WaitEnded(t, kLong));
  EXPECT_EQ(inside, t);
  EXPECT_EQ(adopted, t);
  EXPECT_GT(t, 1);

  ThreadNumber foreign = 0;
  // A thread the run-time did not start gets its number when it first asks for it.
  std::thread([&] { foreign = threads::Current(); }).join();
  EXPECT_GT(foreign, 1);
}

TEST_F(Threads, NumbersGoUpInStartOrderAndAreNeverReused) {
  std::vector<ThreadNumber> numbers;
  // Each thread has ended before the next starts, so a number handed out again would show up as
  // one that does not grow.
  for (int i = 0; i < 6; ++i) numbers.push_back(StartAndEnd());
  for (std::size_t i = 1; i < numbers.size(); ++i) EXPECT_GT(numbers[i], numbers[i - 1]);
  ThreadNumber foreign = 0;
  std::thread([&] { foreign = threads::Current(); }).join();
  EXPECT_GT(foreign, numbers.back());
  EXPECT_GT(StartAndEnd(), foreign);  // the ended threads' numbers stay used

  // Starts from several threads at once still give every thread its own number.
  std::mutex mutex;
  std::set<ThreadNumber> all;
  std::vector<std::thread> starters;
  for (int s = 0; s < 6; ++s) {
    starters.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        // The start stays outside the lock so that starts really overlap; only the insertion into
        // the set is serialised.
        const auto t = threads::Start([](const std::optional<std::string>&) {}, kModuleStack);
        std::lock_guard lock(mutex);
        EXPECT_TRUE(all.insert(t).second) << t;
      }
    });
  }
  for (auto& s : starters) s.join();
  // 6 starters with 20 starts each give 120 numbers. A failed start would add 0, which the next
  // check looks for.
  EXPECT_EQ(all.size(), 120u);
  EXPECT_EQ(all.count(0), 0u);
  for (const auto t : all) EXPECT_TRUE(threads::WaitEnded(t, kLong));
}

TEST_F(Threads, StartReturnsZeroWhenNoThreadCanBeStarted) {
  const auto running = threads::RunningCount();
  // A procedure with nothing to call is refused with 0, the same answer as for a thread the system
  // cannot create.
  EXPECT_EQ(threads::Start(Procedure{}, kModuleStack), 0);

  // No system gives a thread half the address space as its stack: the start fails.
  std::atomic<bool> ran{false};
  EXPECT_EQ(threads::Start([&](const std::optional<std::string>&) { ran = true; },
                           std::numeric_limits<std::size_t>::max() / 2),
            0);
  EXPECT_FALSE(ran);
  // A failed start must leave the count of running threads as it was.
  EXPECT_EQ(threads::RunningCount(), running);
  StartAndEnd();  // and the next start works
}

// A frame of 100 KB on the stack, every page of it written.
[[gnu::noinline]] int UseStack() {
  volatile unsigned char frame[100 * 1024];
  // Steps of 256 bytes touch every page, and volatile keeps the compiler from dropping the writes.
  for (std::size_t i = 0; i < sizeof frame; i += 256) frame[i] = static_cast<unsigned char>(i);
  // Both bytes are 0: the last index written is 102400 - 256 = 102144, which is 399 times 256. The
  // sum is therefore 0, distinct from the -1 the caller starts with.
  return frame[0] + frame[sizeof frame - 256];
}

TEST_F(Threads, ASmallStackRequestStillGetsAUsableStack) {
  // Ends the test before a thread can write a 100 KB frame on a stack that may be smaller than
  // that.
  ASSERT_GE(threads::StackFloor(), std::size_t{100 * 1024});
  std::size_t stack = 0;
  int used = -1;
  const auto t = threads::Start(
      [&](const std::optional<std::string>&) {
        pthread_attr_t attr;
        // Asks for the attributes of the running thread, so the size is the one it really got. If
        // the call fails, `stack` stays 0 and the comparison with the floor fails.
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
          pthread_attr_getstacksize(&attr, &stack);
          pthread_attr_destroy(&attr);
        }
        used = UseStack();
      },
      kModuleStack);
  ASSERT_NE(t, 0);
  ASSERT_TRUE(threads::WaitEnded(t, kLong));
  EXPECT_GE(stack, threads::StackFloor());
  EXPECT_GE(used, 0);
}

TEST_F(Threads, TheOneTextArgumentReachesTheProcedure) {
  const std::optional<std::string> cases[] = {std::nullopt, "", "Kwoc1:BrwMVI", "a b\n\"$(x)\" \xE1\xF1"};
  for (const auto& argument : cases) {
    // The outer optional tells whether the procedure ran, the inner one is its argument. With a
    // single optional, a procedure that never ran would look like one started without an argument.
    std::optional<std::optional<std::string>> received;
    const auto t = threads::Start([&](const std::optional<std::string>& a) { received = a; }, kModuleStack, argument);
    ASSERT_NE(t, 0);
    ASSERT_TRUE(threads::WaitEnded(t, kLong));
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(*received, argument);
  }
}

TEST_F(Threads, PostsFromManyThreadsAtOnceAreAllTakenInEachPostersOrder) {
  constexpr int kPosters = 8;
  constexpr int kEach = 400;
  std::map<std::int32_t, std::vector<std::int32_t>> seen;  // poster -> its sequence numbers
  int taken = 0;
  const auto receiver = threads::Start(
      [&](const std::optional<std::string>&) {
        auto& queue = threads::Queue();
        // Ends after 8 * 400 = 3200 events. A lost event would leave the thread waiting, and the
        // wait for its end would time out.
        while (taken < kPosters * kEach) {
          const Event e = queue.Wait();
          const auto& n = std::get<Notification>(e);  // poster, sequence number
          seen[n.code].push_back(n.parameter);
          ++taken;
          queue.Done();
        }
      },
      kModuleStack);
  ASSERT_NE(receiver, 0);

  // Holds the posters back until all 8 have arrived, so that their posts overlap.
  std::latch go(kPosters);
  std::vector<ThreadNumber> posters;
  for (int p = 1; p <= kPosters; ++p) {
    posters.push_back(threads::Start(
        [&, p](const std::optional<std::string>&) {
          go.arrive_and_wait();
          for (int i = 0; i < kEach; ++i) {
            EXPECT_TRUE(threads::Post(receiver, Notification{p, threads::Current(), i}));
          }
        },
        kModuleStack));
    ASSERT_NE(posters.back(), 0);
  }
  for (const auto p : posters) ASSERT_TRUE(threads::WaitEnded(p, kLong));
  ASSERT_TRUE(threads::WaitEnded(receiver, kLong));

  EXPECT_EQ(taken, kPosters * kEach);
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kPosters));
  std::vector<std::int32_t> inOrder(kEach);
  for (int i = 0; i < kEach; ++i) inOrder[static_cast<std::size_t>(i)] = i;
  // Order is promised for one poster at a time: each list must be 0 to 399, while the lists may
  // interleave in any way.
  for (const auto& [poster, keys] : seen) EXPECT_EQ(keys, inOrder) << "poster " << poster;
}

TEST_F(Threads, NotifyDeliversCodeSenderAndParameter) {
  std::vector<Event> got;
  const auto receiver = threads::Start(EventLoop([&](const Event& e) { got.push_back(e); }), kModuleStack);
  ThreadNumber sender = 0;
  bool sent = false;
  const auto t = threads::Start(
      [&](const std::optional<std::string>&) {
        sender = threads::Current();
        // Only code, receiver and parameter are passed; the sender's number is filled in by the
        // run-time.
        sent = threads::Notify(2, receiver, -42);
      },
      kModuleStack);
  ASSERT_TRUE(threads::WaitEnded(t, kLong));
  ASSERT_TRUE(threads::WaitIdle(receiver, kLong));
  Stop(receiver);

  EXPECT_TRUE(sent);
  ASSERT_EQ(got.size(), 2u);  // the notification, then the close
  const auto* n = std::get_if<Notification>(&got[0]);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->code, 2);
  EXPECT_EQ(n->from, sender);
  EXPECT_EQ(n->parameter, -42);

  // A thread that has ended takes nothing any more.
  EXPECT_FALSE(threads::Notify(1, receiver, 0));
  EXPECT_FALSE(threads::Post(receiver, PostedEvent{}));
  EXPECT_FALSE(threads::Exists(receiver));
}

TEST_F(Threads, RunOnRunsTheCallOnThatThreadAndWaitsForIt) {
  const auto target = threads::Start(EventLoop(), kModuleStack);
  ThreadNumber ranOn = 0;
  EXPECT_TRUE(threads::RunOn(
      target, [&] { ranOn = threads::Current(); }, kLong));
  EXPECT_EQ(ranOn, target);

  // Thread 1 is not serving its queue here, so this succeeds only if RunOn runs a call to its own
  // thread itself.
  EXPECT_TRUE(threads::RunOn(
      threads::Current(), [&] { ranOn = threads::Current(); }, kShort));
  EXPECT_EQ(ranOn, 1);

  Stop(target);
  EXPECT_FALSE(threads::RunOn(
      target, [] {}, kShort));
}

TEST_F(Threads, RunOnWithdrawsACallTheThreadDidNotTakeInTime) {
  std::latch release(1);
  const auto target = threads::Start(
      [&](const std::optional<std::string>& a) {
        release.wait();
        EventLoop()(a);
      },
      kModuleStack);
  // Shared and captured by value, so the flag does not depend on how long either side keeps the
  // call.
  auto ran = std::make_shared<std::atomic<bool>>(false);
  EXPECT_FALSE(threads::RunOn(
      target, [ran] { *ran = true; }, kShort));
  release.count_down();
  ASSERT_TRUE(threads::WaitIdle(target, kLong));
  EXPECT_FALSE(*ran);  // the caller gave up, so the call never runs
  // The thread goes on taking calls.
  EXPECT_TRUE(threads::RunOn(
      target, [ran] { *ran = true; }, kLong));
  EXPECT_TRUE(*ran);
  Stop(target);
}

TEST_F(Threads, RunOnWaitsForACallTakenInTimeHoweverLongItRuns) {
  // Limits how long the call may wait to be taken, not how long it may run.
  constexpr auto kTimeout = 500ms;
  const auto target = threads::Start(EventLoop(), kModuleStack);
  std::latch started(1);
  std::latch release(1);
  // Lets the call finish only well after the caller's time is up.
  std::thread releaser([&] {
    // The sleep of one second counts from the moment the call runs, so the call surely outlasts
    // the 500 ms limit.
    started.wait();
    std::this_thread::sleep_for(kTimeout * 2);
    release.count_down();
  });
  bool finished = false;  // the caller's own: RunOn returns only after the call
  EXPECT_TRUE(threads::RunOn(
      target,
      [&] {
        started.count_down();
        release.wait();
        finished = true;
      },
      kTimeout));
  EXPECT_TRUE(finished);
  releaser.join();
  Stop(target);
}

TEST_F(Threads, WaitIdleReturnsOnceEveryPostedEventIsHandled) {
  std::atomic<int> handled{0};
  std::latch release(1);
  const auto target = threads::Start(EventLoop([&](const Event& e) {
                                       if (std::get<PostedEvent>(e).field == -1) release.wait();
                                       ++handled;
                                     }),
                                     kModuleStack);
  // The fields run from 0 to 49, so none of them is the -1 that makes the handler block.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(threads::Post(target, PostedEvent{EventCode::Accepted, i}));
  }
  ASSERT_TRUE(threads::WaitIdle(target, kLong));
  EXPECT_EQ(handled, 50);

  ASSERT_TRUE(threads::Post(target, PostedEvent{EventCode::Accepted, -1}));
  EXPECT_FALSE(threads::WaitIdle(target, kShort));  // busy with an event
  release.count_down();
  EXPECT_TRUE(threads::WaitIdle(target, kLong));
  EXPECT_EQ(handled, 51);

  Stop(target);
  EXPECT_TRUE(threads::WaitIdle(target, kShort));  // an ended thread counts as settled
}

TEST_F(Threads, WaitEndedWaitsForTheProcedureToReturn) {
  std::latch release(1);
  // Counts are compared with this value, as the host's own threads may be counted too.
  const auto before = threads::RunningCount();
  const auto t = threads::Start([&](const std::optional<std::string>&) { release.wait(); }, kModuleStack);
  ASSERT_NE(t, 0);
  EXPECT_FALSE(threads::WaitEnded(t, kShort));
  EXPECT_TRUE(threads::Exists(t));
  EXPECT_EQ(threads::RunningCount(), before + 1);
  release.count_down();
  EXPECT_TRUE(threads::WaitEnded(t, kLong));
  EXPECT_FALSE(threads::Exists(t));
  EXPECT_EQ(threads::RunningCount(), before);
}

TEST_F(Threads, HooksRunAsEveryThreadStartsAndEnds) {
  std::mutex mutex;
  std::map<ThreadNumber, std::vector<std::string>> steps;
  const auto note = [&](std::string step) {
    std::lock_guard lock(mutex);
    steps[threads::Current()].push_back(std::move(step));
  };
  const int id = threads::AddThreadHooks([&] { note("start"); }, [&] { note("end"); });

  const auto started = threads::Start([&](const std::optional<std::string>&) { note("body"); }, kModuleStack);
  ASSERT_TRUE(threads::WaitEnded(started, kLong));
  ThreadNumber foreign = 0;
  std::thread([&] {
    // Must come before `note`: this is where the thread is met and its start hook runs. If `note`
    // asked first, the hook would try to lock a mutex its own thread already holds.
    foreign = threads::Current();  // a thread the run-time meets rather than starts
    note("body");
  }).join();
  // The hooks refer to locals of this test, so they go before those do; the thread started next
  // must leave no steps.
  threads::RemoveThreadHooks(id);
  const auto after = StartAndEnd();

  std::lock_guard lock(mutex);
  EXPECT_EQ(steps[started], (std::vector<std::string>{"start", "body", "end"}));
  EXPECT_EQ(steps[foreign], (std::vector<std::string>{"start", "body", "end"}));
  EXPECT_EQ(steps.count(after), 0u);
}

TEST_F(Threads, RequestGlobalsArePerThread) {
  GlobalRequest() = 5;
  std::uint8_t seen = 99;
  const auto t = threads::Start(
      [&](const std::optional<std::string>&) {
        seen = GlobalRequest();
        GlobalRequest() = 7;
      },
      kModuleStack);
  ASSERT_TRUE(threads::WaitEnded(t, kLong));
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(GlobalRequest(), 5);
  // The main thread goes on to other tests, so its value is put back to 0.
  GlobalRequest() = 0;
}

// Thread 1 stays kept for the first thread the run-time meets, even when threads are
// started before that: notifications to thread 1 must reach the host. Needs a process in
// which the run-time has met nobody yet.
TEST(ThreadsFreshProcess, ThreadOneIsKeptForTheFirstThreadMetAfterEarlierStarts) {
  // Does without the fixture, whose SetUp would adopt the main thread before the two starts.
  testing::InFreshProcess([] {
    const auto first = StartAndEnd();
    const auto second = StartAndEnd();
    EXPECT_EQ(threads::Current(), 1);
    EXPECT_EQ(threads::AdoptMainThread(), 1);
    EXPECT_GT(first, 1);
    EXPECT_GT(second, first);
  });
}

}  // namespace
}  // namespace kw
