// The library's entry point: the loader's notifications become the module's hooks, and
// the three exported entry points lead to the module's procedures.
#include "kwomd/kwomd.h"

#include <cxxabi.h>

#include <cstdio>
#include <exception>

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

// No exception crosses into the host, which may not be written in C++: one that the
// module did not handle ends the call, with a line on standard error.
template <class Body>
void Guarded(const char* entry, Body&& body) {
  try {
    body();
  } catch (const abi::__forced_unwind&) {
    throw;  // the host cancels the calling thread: the unwinding must go on
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kwomd: %s ended by an exception: %s\n", entry, e.what());
  } catch (...) {
    std::fprintf(stderr, "kwomd: %s ended by an exception\n", entry);
  }
}

}  // namespace

extern "C" {

KWOMD_API void KWOMD_INIT(KWOMD_ErrorClass* errors, KWOMD_INIClass* ini) {
  Guarded("KWOMD_INIT", [&] { KWOMD::INIT(errors, ini); });
}
KWOMD_API void KWOMD_TREEAPP(void) {
  Guarded("KWOMD_TREEAPP", [] { KWOMD::TREEAPP(); });
}
KWOMD_API void KWOMD_KILL(void) {
  Guarded("KWOMD_KILL", [] { KWOMD::KILL(); });
}
}
