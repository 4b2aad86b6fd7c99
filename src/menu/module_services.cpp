/*
 * Keeps the error handler, INI object and translator in force as three atomic pointers that own
 * nothing. Setters store with release and getters load with acquire, so a thread that reads a
 * pointer also sees what was written before it was stored.
 */
#include "menu/module_services.hpp"

#include <atomic>

namespace kw::menu {
namespace {
std::atomic<ErrorClass*> gErrors{nullptr};
std::atomic<INIClass*> gIni{nullptr};
std::atomic<TranslatorClass*> gTranslator{nullptr};
}  // namespace

ErrorClass* CurrentErrorHandler() { return gErrors.load(std::memory_order_acquire); }
void SetCurrentErrorHandler(ErrorClass* handler) { gErrors.store(handler, std::memory_order_release); }

INIClass* CurrentIniFile() { return gIni.load(std::memory_order_acquire); }
void SetCurrentIniFile(INIClass* ini) { gIni.store(ini, std::memory_order_release); }

TranslatorClass* ModuleTranslator() { return gTranslator.load(std::memory_order_acquire); }
void SetModuleTranslator(TranslatorClass* translator) { gTranslator.store(translator, std::memory_order_release); }

}  // namespace kw::menu
