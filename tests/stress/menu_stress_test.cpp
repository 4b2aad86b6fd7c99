// Many menus at once: eight menus on eight threads open and close over and over, their
// users choose nodes, find, jump and launch, while other threads post 99999 and 1024,
// flip the bring-back flag and change the chosen warehouse, and every started procedure
// ends at once. Every call of the menu must return, nothing may be left behind, and the
// heap must hold after the last close what it held before the first open.
//
// KWOMD_STRESS_ROUNDS sets how many times each menu opens (default 200).
// The heap figure is glibc's mallinfo2 over a single arena with the per-thread block
// caches and the stack cache off (what those caches hold counts as in use); the test
// restarts itself with that setting. Under a sanitizer the figure means nothing and its leak check stands in.
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "driver/headless_hooks.hpp"
#include "driver/open_menus.hpp"
#include "menu/menu_window.hpp"
#include "menu/tree_app.hpp"
#include "module/module_frame.hpp"
#include "runtime/latin1.hpp"
#include "runtime/threads.hpp"
#include "usercontext/globals.hpp"
#include "usercontext/recording_siblings.hpp"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KWOMD_STRESS_OWN_ALLOCATOR 0  // the sanitizer's allocator: glibc's figures mean nothing
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KWOMD_STRESS_OWN_ALLOCATOR 0
#endif
#endif
#ifndef KWOMD_STRESS_OWN_ALLOCATOR
#define KWOMD_STRESS_OWN_ALLOCATOR 1
#endif

namespace {

using namespace kw;
using namespace std::chrono_literals;
using menu::MenuField;

constexpr int kMenus = 8;
constexpr auto kCloseTimeout = 30s;

int Rounds() {
  if (const char* value = std::getenv("KWOMD_STRESS_ROUNDS")) {
    const int n = std::atoi(value);
    if (n > 0) return n;
  }
  return 200;
}

// What the inspector learns on each menu's own thread.
thread_local int tMenuIndex = -1;
std::array<std::atomic<int>, kMenus> gOpened{};
std::array<std::atomic<int>, kMenus> gReturned{};
std::array<std::atomic<tree::ProcedureData*>, kMenus> gData{};
// The external program is only counted: spawning a process per launch would measure the system.
std::atomic<long> gProgramRuns{0};

void Inspect(tree::ProcedureData* data, WindowManager*) {
  if (tMenuIndex < 0) return;
  gData[static_cast<std::size_t>(tMenuIndex)] = data;
  (data ? gOpened : gReturned)[static_cast<std::size_t>(tMenuIndex)].fetch_add(1);
}

bool WaitUntil(const std::atomic<int>& counter, int value, std::chrono::steady_clock::duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (counter.load() < value) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50us);
  }
  return true;
}

// The threads of the process as the system counts them: a started thread that the
// run-time has let go of may still be on its way out, freeing what it held.
std::size_t SystemThreads() {
  std::size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++n;
  }
  return n;
}

std::size_t HeapInUse(std::size_t threads) {
#if KWOMD_STRESS_OWN_ALLOCATOR
  const auto until = std::chrono::steady_clock::now() + kCloseTimeout;
  while (SystemThreads() > threads && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(1ms);
  }
  // The C library lets go of an ended thread's stack, and the thread record on the heap
  // that goes with it, only when the next thread is made or joined: make and join one.
  std::thread([] {}).join();
  return mallinfo2().uordblks;
#else
  (void)threads;
  return 0;
#endif
}

struct Figures {
  std::atomic<long> opens{0};
  std::atomic<long> closes{0};
  std::atomic<long> posted99999{0};
  std::atomic<long> posted1024{0};
  std::atomic<long> flagFlips{0};
  std::atomic<long> warehouseWrites{0};
  std::atomic<long> notifications{0};
  bool allReturned = true;
};

// The row of the first node whose text is `text` in the menu's tree, read on its thread.
std::int32_t RowOf(ThreadNumber menu, int index, std::string_view text) {
  std::int32_t row = 0;
  // Not taken in time: no row, 0.
  static_cast<void>(threads::RunOn(
      menu,
      [&] {
        auto* data = gData[static_cast<std::size_t>(index)].load();
        if (!data) return;
        for (std::int32_t i = 1; i <= data->QPRC.Records(); ++i) {
          if (data->QPRC.At(i).TEXTO == text) {
            row = i;
            return;
          }
        }
      },
      10s));
  return row;
}

// One run of the whole load: `rounds` opens per menu.
void RunLoad(int rounds, Figures& figures, bool report) {
  usercontext::StandInAnswers answers;
  answers.vsv = "1";
  auto siblings = std::make_unique<usercontext::RecordingSiblings>(answers);
  driver::Hooks set;
  set.siblings = siblings.get();
  set.inspector = Inspect;
  set.programs = [](std::string_view) {
    gProgramRuns.fetch_add(1);
    return true;
  };
  auto hooks = std::make_unique<driver::HeadlessHooks>(std::move(set));

  std::array<ThreadNumber, kMenus> menus{};
  std::atomic<bool> stop{false};

  for (int i = 0; i < kMenus; ++i) {
    menus[static_cast<std::size_t>(i)] = threads::Start(
        [i, rounds](const std::optional<std::string>&) {
          tMenuIndex = i;
          for (int r = 0; r < rounds; ++r) KWOMD::TREEAPP();
        },
        driver::kMenuStack);
    ASSERT_NE(menus[static_cast<std::size_t>(i)], 0);
  }

  // Other threads: bring-back events, the flag that lets 1024 through, the warehouse.
  std::vector<std::thread> others;
  for (int p = 0; p < 2; ++p) {
    others.emplace_back([&, p] {
      std::minstd_rand rng(static_cast<unsigned>(17 + p));
      while (!stop.load()) {
        const bool showAgain = (rng() & 1) != 0;
        const PostedEvent e{showAgain ? EventCode::ShowAgain : EventCode::BringBack};
        if (threads::Post(menus[rng() % kMenus], e)) {
          (showAgain ? figures.posted99999 : figures.posted1024).fetch_add(1);
        }
        std::this_thread::sleep_for(200us);
      }
    });
  }
  others.emplace_back([&] {
    static constexpr std::array<std::string_view, 4> kWarehouses{"01", "", "   ", "B7 "};
    std::int32_t flag = 0;
    std::size_t w = 0;
    while (!stop.load()) {
      flag ^= 1;
      GLO::QVARIA.WriteInt32(GLO::kBringBackOffset, flag);
      figures.flagFlips.fetch_add(1);
      GLO::BODEGA.Set(kWarehouses[w++ % kWarehouses.size()]);
      figures.warehouseWrites.fetch_add(1);
      std::this_thread::sleep_for(300us);
    }
  });

  // The users, one per menu.
  std::vector<std::thread> users;
  std::atomic<bool> stuck{false};
  for (int i = 0; i < kMenus; ++i) {
    users.emplace_back([&, i] {
      const auto index = static_cast<std::size_t>(i);
      const ThreadNumber menu = menus[index];
      std::minstd_rand rng(static_cast<unsigned>(101 + i));
      std::int32_t solicitudes = 0;
      for (int r = 0; r < rounds && !stuck.load(); ++r) {
        if (!WaitUntil(gOpened[index], r + 1, kCloseTimeout)) {
          stuck = true;
          break;
        }
        figures.opens.fetch_add(1);
        if (solicitudes == 0) solicitudes = RowOf(menu, i, "Solicitudes de Salidas");
        const auto post = [&](UserAction action) {
          // A menu that closed itself meanwhile takes nothing more; the close below is waited for.
          static_cast<void>(threads::Post(menu, std::move(action)));
        };
        // A few nodes, each chosen and launched; one of them the external program.
        for (int n = 0; n < 3; ++n) {
          const auto row = static_cast<std::int32_t>(1 + rng() % 95);
          post(user::SelectRow{+MenuField::List1, row});
          post(user::Accept{+MenuField::List1});
        }
        if (r % 4 == 0 && solicitudes != 0) {
          post(user::SelectRow{+MenuField::List1, solicitudes});
          post(user::Accept{+MenuField::List1});
        }
        post(user::Accept{+MenuField::Button7});
        post(user::EditText{+MenuField::LocFind, r % 2 ? "Bodega" : "zzz-no-such-node"});
        post(user::Accept{+MenuField::LocFind});
        post(user::ChooseRow{+MenuField::List2, static_cast<std::int32_t>(1 + rng() % 90)});
        post(user::OpenBranch{+MenuField::List1, static_cast<std::int32_t>(1 + rng() % 20)});
        post(user::Accept{+MenuField::Button8});
        if (r % 8 == 0) post(user::Accept{+MenuField::Button4});
        post(user::Close{});
        if (!WaitUntil(gReturned[index], r + 1, kCloseTimeout)) {
          stuck = true;
          break;
        }
        figures.closes.fetch_add(1);
      }
    });
  }

  // Thread 1, the host: takes the menus' notifications while they come.
  std::atomic<bool> usersDone{false};
  std::thread joiner([&] {
    for (auto& u : users) u.join();
    usersDone = true;
  });
  const auto drain = [&] { driver::TakeQueued([&](const Notification&) { figures.notifications.fetch_add(1); }); };
  while (!usersDone.load()) {
    drain();
    std::this_thread::sleep_for(1ms);
  }
  joiner.join();
  stop = true;
  for (auto& o : others) o.join();

  for (const auto menu : menus) {
    if (!threads::WaitEnded(menu, kCloseTimeout)) figures.allReturned = false;
  }
  if (stuck.load()) figures.allReturned = false;
  // The started procedures end at once; wait for the last of them to be gone.
  EXPECT_TRUE(driver::WaitForStartedThreads(kCloseTimeout)) << "started threads still running";
  drain();

  hooks.reset();
  const auto starts = siblings->CallsOf("start");
  long started = 0;
  for (const auto& c : starts) {
    if (c.result && std::get<std::int64_t>(*c.result) != 0) ++started;
  }
  siblings.reset();
  if (report) {
    std::printf(
        "stress: %d menus x %d rounds: %ld opens, %ld closes, %ld procedures started, "
        "%ld external program runs, %ld notifications to thread 1\n",
        kMenus, rounds, figures.opens.load(), figures.closes.load(), started, gProgramRuns.load(),
        figures.notifications.load());
    std::printf("stress: posted %ld x 99999, %ld x 1024; %ld flag flips, %ld warehouse writes\n",
                figures.posted99999.load(), figures.posted1024.load(), figures.flagFlips.load(),
                figures.warehouseWrites.load());
  }
  EXPECT_GT(started, 0);
}

TEST(MenuStress, EightMenusOpenCloseAndLaunchUnderFire) {
#if KWOMD_STRESS_OWN_ALLOCATOR
  // One arena for every thread, so that the main arena's figure is the whole heap.
  mallopt(M_ARENA_MAX, 1);
#endif
  module::ModuleStart();
  threads::AdoptMainThread();
  QOR::OCULTAARBOL.Set("1");  // hide after every start, so that 99999 and 1024 have work
  QOR::USUARIO.Set("stress");
  QOR::PASSWORD.Set("s3cr3t");

  // Warm-up: everything made once per process (statics, the first thread's records,
  // the output buffers) is made here and not counted.
  std::printf("stress: warming up\n");
  {
    Figures warm;
    RunLoad(8, warm, false);
    ASSERT_TRUE(warm.allReturned);
    // The host's queue grows to its largest size once, so that its own storage is not
    // counted as the menus' when the load's notifications pile up for a moment.
    for (int i = 0; i < 8192; ++i) threads::Notify(0, 1, 0);
    driver::TakeQueued();
    for (auto& c : gOpened) c = 0;
    for (auto& c : gReturned) c = 0;
    gProgramRuns = 0;
  }

  Figures figures;
  const int rounds = Rounds();
  const auto threadsBefore = SystemThreads();
  const auto before = HeapInUse(threadsBefore);
  const auto start = std::chrono::steady_clock::now();
  RunLoad(rounds, figures, true);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto after = HeapInUse(threadsBefore);

  EXPECT_TRUE(figures.allReturned) << "a call of the menu did not return";
  EXPECT_EQ(figures.opens.load(), static_cast<long>(kMenus) * rounds);
  EXPECT_EQ(figures.closes.load(), static_cast<long>(kMenus) * rounds);
  for (int i = 0; i < kMenus; ++i) {
    EXPECT_EQ(gOpened[static_cast<std::size_t>(i)].load(), gReturned[static_cast<std::size_t>(i)].load());
  }
  EXPECT_GT(gProgramRuns.load(), 0);
  std::printf("stress: %.2f s\n", seconds);
#if KWOMD_STRESS_OWN_ALLOCATOR
  std::printf("stress: heap in use before the first open %zu bytes, after the last close %zu bytes\n", before, after);
  // The C library's own bookkeeping of threads that came and went may differ by a block
  // between the two figures, whatever the count; a leak of one block per open would be
  // tens of kilobytes.
  constexpr std::size_t kOneBlock = 64;
  EXPECT_LE(after, before + kOneBlock) << "memory held after the last close";
#else
  (void)before;
  (void)after;
  std::printf("stress: heap figure skipped under the sanitizer; its leak check stands in\n");
#endif

  module::ModuleEnd();
}

// No per-thread block caches, and no cache of ended threads' stacks (whose thread records
// the C library keeps on the heap).
constexpr const char* kNoThreadCache = "glibc.malloc.tcache_count=0:glibc.pthread.stack_cache_size=0";

}  // namespace

int main(int argc, char** argv) {
#if KWOMD_STRESS_OWN_ALLOCATOR
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables == nullptr || std::strstr(tunables, kNoThreadCache) == nullptr) {
    std::string value = tunables ? std::string(tunables) + ":" + kNoThreadCache : kNoThreadCache;
    setenv("GLIBC_TUNABLES", value.c_str(), 1);
    execv("/proc/self/exe", argv);
    std::perror("stress: cannot restart with the thread caches off");
    return 1;
  }
#endif
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
