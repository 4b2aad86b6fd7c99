// The module-wide services the menu relies on: the error handler and INI object in force
// and the module's translator. The module's frame fills them in when the library is
// loaded and when the host hands its own objects to KWOMD:INIT.
// Any thread: the references change only at load, in KWOMD:INIT and at unload.
#pragma once

#include "runtime/framework_classes.hpp"

namespace kw::menu {

ErrorClass* CurrentErrorHandler();
void SetCurrentErrorHandler(ErrorClass* handler);

INIClass* CurrentIniFile();
void SetCurrentIniFile(INIClass* ini);

TranslatorClass* ModuleTranslator();
void SetModuleTranslator(TranslatorClass* translator);

}  // namespace kw::menu
