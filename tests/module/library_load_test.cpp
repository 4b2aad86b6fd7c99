// Linked against nothing of the module but libkwomd.so and the user context (with its
// recording stand-ins as the host's siblings), as a host is.
#include "kwomd/kwomd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runtime/event.hpp"
#include "runtime/probe.hpp"
#include "runtime/threads.hpp"
#include "usercontext/recording_siblings.hpp"

namespace kw {
namespace {

using namespace std::chrono_literals;

// Sees which error handler the menu names itself on.
class NamingProbe final : public Probe {
 public:
  struct Naming {
    const ErrorClass* handler;
    std::optional<std::string> name;
  };
  void ProcedureNamed(const ErrorClass* handler, std::optional<std::string_view> name) override {
    std::lock_guard lock(mutex_);
    namings_.push_back({handler, name ? std::optional<std::string>(std::string(*name)) : std::nullopt});
  }
  std::vector<Naming> Namings() const {
    std::lock_guard lock(mutex_);
    return namings_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Naming> namings_;
};

// The library's load hook put the module's own error handler in force: the menu, run with
// no handler from the host, names itself on it while it runs and ends the naming as it closes.
TEST(Library, TheLoadHookStartsTheModuleBeforeTheHostCallsIt) {
  ASSERT_EQ(threads::AdoptMainThread(), 1);
  NamingProbe probe;
  SetProbe(&probe);
  usercontext::RecordingSiblings siblings;  // without siblings the menu would be refused
  usercontext::InstallSiblings(&siblings);

  KWOMD_INIT(nullptr, nullptr);
  const auto menu = threads::Start([](const std::optional<std::string>&) { KWOMD_TREEAPP(); }, 1 << 20);
  ASSERT_NE(menu, 0);
  ASSERT_TRUE(threads::WaitIdle(menu, 10s));

  // The open menu told the host's main thread.
  const auto opened = threads::Queue().TryTake();
  ASSERT_TRUE(opened.has_value());
  threads::Queue().Done();
  const auto* notification = std::get_if<Notification>(&*opened);
  ASSERT_NE(notification, nullptr);
  EXPECT_EQ(notification->code, 1);
  EXPECT_EQ(notification->from, menu);

  ASSERT_TRUE(threads::Post(menu, UserAction{user::Close{}}));
  ASSERT_TRUE(threads::WaitEnded(menu, 10s));
  KWOMD_KILL();
  usercontext::InstallSiblings(nullptr);
  SetProbe(nullptr);

  const auto namings = probe.Namings();
  ASSERT_EQ(namings.size(), 2u);
  EXPECT_NE(namings[0].handler, nullptr);
  EXPECT_EQ(namings[0].name, std::optional<std::string>("Kwomd:TreeApp"));
  EXPECT_EQ(namings[1].handler, namings[0].handler);
  EXPECT_EQ(namings[1].name, std::nullopt);
}

}  // namespace
}  // namespace kw
