// The main of every menu test program: this thread becomes thread 1, the host's main
// thread, before anything else runs, so that the menu's notifications reach it; the
// module is started once for the whole program.
#include <gtest/gtest.h>

#include "module/module_frame.hpp"
#include "runtime/threads.hpp"

namespace {

class ModuleEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override { kw::module::ModuleStart(); }
  void TearDown() override { kw::module::ModuleEnd(); }
};

}  // namespace

int main(int argc, char** argv) {
  kw::threads::AdoptMainThread();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);
  return RUN_ALL_TESTS();
}
