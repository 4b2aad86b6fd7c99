/*
 * Drives the module's load, INIT, KILL and unload as a host would, and checks which calls reach
 * the siblings, in what order, on which thread and with which pointers. LoadedModule brackets a
 * test with ModuleStart and ModuleEnd and installs the recorder; the test then calls INIT or KILL
 * and compares the recorded calls with the file labels and kSiblings. INIT and KILL each act once,
 * so the tests that call them run in a fresh process, where no earlier call has used them up.
 */
#include "module/module_frame.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fresh_process.hpp"
#include "menu/module_services.hpp"
#include "usercontext/recording_siblings.hpp"

namespace kw {
namespace {

using testing::InFreshProcess;
using usercontext::Call;
using usercontext::RecordingSiblings;

// The order is part of the check: ExpectOneInit and Suffixed compare by position, for INIT and
// KILL alike, so a sibling added or moved in the module must be added or moved here too.
const std::vector<std::string> kSiblings = {"WX55",  "QOR55", "KWOC1", "QEPC3", "ZUBC1", "QEPC1",
                                            "KWOC3", "ZUBC2", "ZUBC3", "QEPC0", "QEPCC", "ZUBC4",
                                            "VHLQ",  "VHCSG", "KWOC2", "JYVC8", "YOG"};

std::vector<std::string> Suffixed(const std::string& suffix) {
  std::vector<std::string> out;
  for (const auto& s : kSiblings) out.push_back(s + suffix);
  return out;
}

// Expects the argument to hold a pointer; std::get throws if it holds another alternative, such as
// the label string that SetErrors records first.
const void* Address(const usercontext::CallArg& arg) { return std::get<const void*>(arg); }

// The module as the host sees it between load and unload, with recording siblings.
struct LoadedModule {
  // The module starts before the recorder is installed, and the destructor undoes the two in
  // reverse. The siblings member outlives the destructor's body, so the recorder still exists when
  // it is uninstalled.
  LoadedModule() {
    module::ModuleStart();
    usercontext::InstallSiblings(&siblings);
  }
  ~LoadedModule() {
    usercontext::InstallSiblings(nullptr);
    module::ModuleEnd();
  }
  RecordingSiblings siblings;
};

// What one full KWOMD:INIT leaves in the record: every file manager of the calling thread
// got `handler`, in the labels' order, then every sibling's INIT got the arguments given.
void ExpectOneInit(const std::vector<Call>& calls, ThreadNumber thread, const ErrorClass* handler,
                   const ErrorClass* errors, const INIClass* ini) {
  // With 350 labels and 17 siblings this is 367 calls, so a body run twice or cut short fails
  // here. The assertion also guards the indexing below, as it returns from this helper on a
  // mismatch.
  ASSERT_EQ(calls.size(), module::kFileLabels.size() + kSiblings.size());
  for (std::size_t i = 0; i < module::kFileLabels.size(); ++i) {
    const Call& c = calls[i];
    SCOPED_TRACE(module::kFileLabels[i]);
    // Asserted before the arguments are read, because another operation's first argument need not
    // be a string.
    ASSERT_EQ(c.op, "SetErrors");
    EXPECT_EQ(std::get<std::string>(c.args.at(0)), module::kFileLabels[i]);
    EXPECT_EQ(Address(c.args.at(1)), handler);
    EXPECT_EQ(c.thread, thread);
  }
  // Sibling calls follow the file managers' calls: with 350 labels, WX55:INIT is call 350 and
  // YOG:INIT call 366, counted from 0.
  for (std::size_t i = 0; i < kSiblings.size(); ++i) {
    const Call& c = calls[module::kFileLabels.size() + i];
    EXPECT_EQ(c.op, kSiblings[i] + ":INIT");
    EXPECT_EQ(Address(c.args.at(0)), errors) << c.op;
    EXPECT_EQ(Address(c.args.at(1)), ini) << c.op;
  }
}

std::vector<std::string> Ops(const std::vector<Call>& calls) {
  std::vector<std::string> out;
  for (const auto& c : calls) out.push_back(c.op);
  return out;
}

TEST(ModuleFrame, TheFileLabelsAre350DistinctLabelsInTheirOrder) {
  const auto& labels = module::kFileLabels;
  ASSERT_EQ(labels.size(), 350u);
  EXPECT_EQ(labels[0], "EXLS");
  EXPECT_EQ(labels[1], "DFR");
  EXPECT_EQ(labels[2], "ACC");
  EXPECT_EQ(labels[15], "ART");
  EXPECT_EQ(labels[349], "EBB");
  // A set drops duplicates, so its size stays 350 only if no label occurs twice.
  EXPECT_EQ(std::set<std::string_view>(labels.begin(), labels.end()).size(), 350u);
}

TEST(ModuleFrame, ModuleStartPutsTheModulesOwnObjectsInForceAndModuleEndTakesThemAway) {
  module::ModuleStart();
  ErrorClass* errors = module::ModuleErrorHandler();
  ASSERT_NE(errors, nullptr);
  EXPECT_EQ(menu::CurrentErrorHandler(), errors);
  EXPECT_EQ(errors->Status(), &module::ModuleErrorStatus());  // the loading thread's status
  ASSERT_NE(module::ModuleIniFile(), nullptr);
  EXPECT_EQ(menu::CurrentIniFile(), module::ModuleIniFile());
  EXPECT_EQ(module::ModuleIniFile()->FileName(), "kwomd.INI");
  ASSERT_NE(module::ModuleFuzzyMatch(), nullptr);
  EXPECT_EQ(module::ModuleFuzzyMatch()->Option(1), 1);
  EXPECT_EQ(module::ModuleFuzzyMatch()->Option(2), 0);
  ASSERT_NE(menu::ModuleTranslator(), nullptr);
  EXPECT_TRUE(menu::ModuleTranslator()->Ready());

  module::ModuleEnd();
  EXPECT_EQ(menu::CurrentErrorHandler(), nullptr);
  EXPECT_EQ(menu::CurrentIniFile(), nullptr);
  EXPECT_EQ(menu::ModuleTranslator(), nullptr);
  EXPECT_EQ(module::ModuleErrorHandler(), nullptr);
  EXPECT_EQ(module::ModuleIniFile(), nullptr);
}

TEST(ModuleFrame, InitRunsOnceOnTheCallingThreadAndASecondCallDoesNothing) {
  InFreshProcess([] {
    LoadedModule m;
    ErrorClass hostErrors;
    INIClass hostIni;
    ThreadNumber caller = 0;
    // INIT runs on a started thread, not the one that checks, so the recorded thread number shows
    // that the work stays with the caller. The lambda writes to locals by reference, hence the
    // wait for the thread's end before they are read.
    const auto t = threads::Start(
        [&](const std::optional<std::string>&) {
          caller = threads::Current();
          KWOMD::INIT(&hostErrors, &hostIni);
        },
        1 << 20);
    ASSERT_TRUE(threads::WaitEnded(t, std::chrono::seconds(10)));
    ExpectOneInit(m.siblings.Calls(), caller, &hostErrors, &hostErrors, &hostIni);
    EXPECT_EQ(menu::CurrentErrorHandler(), &hostErrors);
    EXPECT_EQ(menu::CurrentIniFile(), &hostIni);

    m.siblings.ClearCalls();
    ErrorClass otherErrors;
    KWOMD::INIT(&otherErrors, nullptr);
    KWOMD::INIT(nullptr, nullptr);
    EXPECT_TRUE(m.siblings.Calls().empty());
    EXPECT_EQ(menu::CurrentErrorHandler(), &hostErrors);
    EXPECT_EQ(menu::CurrentIniFile(), &hostIni);
  });
}

// Says which arguments the host passes; a false one is passed as null. The case with both given is
// covered by the test above.
struct NullCase {
  bool hostErrors;
  bool hostIni;
};

class ModuleInitArguments : public ::testing::TestWithParam<NullCase> {};

TEST_P(ModuleInitArguments, ANullArgumentKeepsTheModulesOwnObjectAndReachesTheSiblingsAsNull) {
  const NullCase c = GetParam();
  InFreshProcess([c] {
    LoadedModule m;
    ErrorClass hostErrors;
    INIClass hostIni;
    ErrorClass* errors = c.hostErrors ? &hostErrors : nullptr;
    INIClass* ini = c.hostIni ? &hostIni : nullptr;
    KWOMD::INIT(errors, ini);

    // Two pointers are expected here: the file managers get the handler in force, falling back to
    // the module's own, while the siblings get the host's argument unchanged, null included.
    ErrorClass* inForce = c.hostErrors ? &hostErrors : module::ModuleErrorHandler();
    ExpectOneInit(m.siblings.Calls(), threads::Current(), inForce, errors, ini);
    EXPECT_EQ(menu::CurrentErrorHandler(), inForce);
    EXPECT_EQ(menu::CurrentIniFile(), c.hostIni ? &hostIni : module::ModuleIniFile());
  });
}

// The generator joins two words into a distinct suffix for each case: NoErrorsNoIni, ErrorsNoIni
// and NoErrorsIni.
INSTANTIATE_TEST_SUITE_P(NullOrGiven, ModuleInitArguments,
                         ::testing::Values(NullCase{false, false}, NullCase{true, false}, NullCase{false, true}),
                         [](const auto& test) {
                           return std::string(test.param.hostErrors ? "Errors" : "NoErrors") +
                                  (test.param.hostIni ? "Ini" : "NoIni");
                         });

TEST(ModuleFrame, InitCalledWhileTheFirstStillRunsReturnsAtOnce) {
  InFreshProcess([] {
    LoadedModule m;
    ErrorClass first;
    ErrorClass second;
    bool returned = false;
    std::atomic<bool> fired{false};
    m.siblings.SetListener([&](const Call& call) {
      // QOR55 is the second sibling, so the first INIT still has fifteen to go. The exchange lets
      // the listener act once; otherwise a second INIT that wrongly ran the body would come back
      // in here and start yet another thread.
      if (call.op != "QOR55:INIT" || fired.exchange(true)) return;
      // Halfway through the first INIT another thread calls it: it must neither run nor wait.
      std::promise<void> done;
      auto future = done.get_future();
      std::thread other([&] {
        KWOMD::INIT(&second, nullptr);
        done.set_value();
      });
      // The first INIT cannot go on until this listener returns, so a second INIT waiting for it
      // would never finish. The time limit turns that deadlock into a failure.
      returned = future.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
      if (!returned) {
        std::fprintf(stderr, "the second INIT waits for the first\n");
        other.detach();
        // A blocked thread cannot be joined, and it refers to locals of this test, so the process
        // ends at once without running destructors.
        std::_Exit(2);
      }
      other.join();
    });
    KWOMD::INIT(&first, nullptr);
    m.siblings.SetListener(nullptr);
    EXPECT_TRUE(returned);
    // The record holds one INIT with the first caller's arguments, so the second call left no
    // trace in it.
    ExpectOneInit(m.siblings.Calls(), threads::Current(), &first, &first, nullptr);
  });
}

TEST(ModuleFrame, TwoRacingInitsRunTheBodyOnce) {
  InFreshProcess([] {
    LoadedModule m;
    ErrorClass errorsA;
    ErrorClass errorsB;
    INIClass iniB;
    // Neither thread passes the latch until both have arrived, which brings the two INIT calls as
    // close together as possible. Each stores its thread number before that.
    std::latch go(2);
    ThreadNumber a = 0;
    ThreadNumber b = 0;
    std::thread ta([&] {
      a = threads::Current();
      go.arrive_and_wait();
      KWOMD::INIT(&errorsA, nullptr);
    });
    std::thread tb([&] {
      b = threads::Current();
      go.arrive_and_wait();
      KWOMD::INIT(&errorsB, &iniB);
    });
    ta.join();
    tb.join();

    const auto calls = m.siblings.Calls();
    ASSERT_FALSE(calls.empty());
    // Either thread may win. The first recorded call names the winner, and the whole record must
    // then carry that thread's number and arguments, with nothing mixed in from the loser.
    const bool aWon = calls.front().thread == a;
    ExpectOneInit(calls, aWon ? a : b, aWon ? &errorsA : &errorsB, aWon ? &errorsA : &errorsB, aWon ? nullptr : &iniB);
  });
}

TEST(ModuleFrame, KillRunsOnceInTheOrderOfInitAndLeavesTheModulesObjects) {
  InFreshProcess([] {
    LoadedModule m;
    ErrorClass hostErrors;
    KWOMD::INIT(&hostErrors, nullptr);
    m.siblings.ClearCalls();

    KWOMD::KILL();
    const auto calls = m.siblings.Calls();
    // The siblings shut down in the same order as they were initialised, not in reverse.
    EXPECT_EQ(Ops(calls), Suffixed(":KILL"));
    for (const auto& c : calls) EXPECT_EQ(c.thread, threads::Current()) << c.op;
    // KILL does not restore the module's own handler: the host's stays in force. The INI file is
    // the module's because INIT was given null for it.
    EXPECT_EQ(menu::CurrentErrorHandler(), &hostErrors);
    EXPECT_EQ(menu::CurrentIniFile(), module::ModuleIniFile());
    EXPECT_NE(module::ModuleErrorHandler(), nullptr);

    m.siblings.ClearCalls();
    KWOMD::KILL();
    // KILL does not make INIT available again; once INIT has run, a later call does nothing.
    KWOMD::INIT(nullptr, nullptr);
    EXPECT_TRUE(m.siblings.Calls().empty());
  });
}

// INIT and KILL are used up separately: an early KILL leaves INIT to run in full, but the KILL
// after that INIT does nothing, as the one before it already counted.
TEST(ModuleFrame, KillBeforeInitStillShutsTheSiblingsDownAndALaterInitRunsInFull) {
  InFreshProcess([] {
    LoadedModule m;
    KWOMD::KILL();
    EXPECT_EQ(Ops(m.siblings.Calls()), Suffixed(":KILL"));

    m.siblings.ClearCalls();
    KWOMD::INIT(nullptr, nullptr);
    ExpectOneInit(m.siblings.Calls(), threads::Current(), module::ModuleErrorHandler(), nullptr, nullptr);

    m.siblings.ClearCalls();
    KWOMD::KILL();
    EXPECT_TRUE(m.siblings.Calls().empty());
  });
}

}  // namespace
}  // namespace kw
