#include "driver/headless_hooks.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace kw::driver {
namespace {

std::atomic<bool> gInstalled{false};

}  // namespace

HeadlessHooks::HeadlessHooks(Hooks hooks) {
  if (gInstalled.exchange(true)) {
    // Two sets of hooks at once would take each other's away: a bug in the caller.
    std::fputs("HeadlessHooks: a second set of hooks while one is installed\n", stderr);
    std::abort();
  }
  usercontext::InstallSiblings(hooks.siblings);
  usercontext::SetGlobalWriteHook(std::move(hooks.globalWrites));
  SetViewFactory(std::move(hooks.views));
  SetProgramRunner(std::move(hooks.programs));
  menu::SetMenuInspector(std::move(hooks.inspector));
  SetProbe(hooks.probe);
}

void HeadlessHooks::StopReporting() {
  SetProbe(nullptr);
  usercontext::SetGlobalWriteHook({});
}

HeadlessHooks::~HeadlessHooks() {
  StopReporting();
  menu::SetMenuInspector({});
  SetProgramRunner({});
  SetViewFactory({});
  usercontext::InstallSiblings(nullptr);
  gInstalled = false;
}

}  // namespace kw::driver
