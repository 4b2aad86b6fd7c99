// The frame of the module: what happens when the library is loaded and unloaded and when
// threads start and end, the module-wide objects, and KWOMD:INIT and KWOMD:KILL, each of
// which runs at most once per load.
// ModuleStart and ModuleEnd run on the thread that loads and unloads the library;
// INIT and KILL on the host's thread.
#pragma once

#include <array>
#include <string_view>

#include "runtime/framework_classes.hpp"

namespace kw::module {

void ModuleStart();
void ModuleEnd();
void ThreadStart();
void ThreadEnd();

// This thread's error status, created on first use if the thread-start hook has not.
ErrorStatusClass& ModuleErrorStatus();

// The module's own objects while it is loaded (nullptr before ModuleStart and after ModuleEnd).
ErrorClass* ModuleErrorHandler();
INIClass* ModuleIniFile();
FuzzyClass* ModuleFuzzyMatch();

// The data files whose managers KWOMD:INIT gives the error handler, in their order.
extern const std::array<std::string_view, 350> kFileLabels;

}  // namespace kw::module

namespace KWOMD {
void INIT(kw::ErrorClass* errors, kw::INIClass* ini);
void KILL();
}  // namespace KWOMD
