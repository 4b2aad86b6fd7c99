// The library's entry point: the loader's notifications become the module's hooks, and
// the three exported entry points lead to the module's procedures.
#include "kwomd/kwomd.h"
#include "menu/tree_app.hpp"
#include "module/module_frame.hpp"

namespace {

enum class Notification { ProcessAttach, ProcessDetach };

void LibraryEntry(Notification notification) {
  switch (notification) {
    case Notification::ProcessAttach:
      kw::module::ModuleStart();
      break;
    case Notification::ProcessDetach:
      kw::module::ModuleEnd();
      break;
  }
}

// Thread attach and detach reach the module through the run-time's thread hooks, which
// ModuleStart registers.
__attribute__((constructor)) void OnLoad() { LibraryEntry(Notification::ProcessAttach); }
__attribute__((destructor)) void OnUnload() { LibraryEntry(Notification::ProcessDetach); }

}  // namespace

extern "C" {

KWOMD_API void KWOMD_INIT(KWOMD_ErrorClass* errors, KWOMD_INIClass* ini) { KWOMD::INIT(errors, ini); }
KWOMD_API void KWOMD_TREEAPP(void) { KWOMD::TREEAPP(); }
KWOMD_API void KWOMD_KILL(void) { KWOMD::KILL(); }

}
