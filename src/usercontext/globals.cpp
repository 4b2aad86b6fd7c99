/*
 * Defines the shared globals and the one hook that is told of writes to them. The hook and the
 * record's bytes are each guarded by a mutex of their own. A write report works on a copy of the
 * hook, so replacing it never waits for a running call.
 */
#include "usercontext/globals.hpp"

#include <cstring>

namespace kw::usercontext {
namespace {
std::mutex gHookMutex;
GlobalWriteHook gHook;
}  // namespace

void SetGlobalWriteHook(GlobalWriteHook hook) {
  std::lock_guard lock(gHookMutex);
  gHook = std::move(hook);
}

void ReportGlobalWrite(std::string_view name, std::string_view value) {
  GlobalWriteHook hook;
  {
    std::lock_guard lock(gHookMutex);
    hook = gHook;
  }
  // Called with the lock released, so a hook may itself set the hook or report a write without
  // deadlock.
  if (hook) hook(name, value);
}

std::int32_t SharedRecord::ReadInt32(std::size_t offset) const {
  std::int32_t value = 0;
  // The last offset accepted is kSize - 4; past it a read gives 0, just as a stored zero does.
  if (offset + sizeof value > kSize) return 0;
  std::lock_guard lock(mutex_);
  std::memcpy(&value, bytes_.data() + offset, sizeof value);
  return value;
}

void SharedRecord::WriteInt32(std::size_t offset, std::int32_t value) {
  if (offset + sizeof value > kSize) return;
  std::lock_guard lock(mutex_);
  // Copying bytes lets the offset be one that is not aligned for a 32-bit value.
  std::memcpy(bytes_.data() + offset, &value, sizeof value);
}

}  // namespace kw::usercontext

namespace QOR {
kw::usercontext::SharedText<kw::CText<21>> USUARIO{"QOR:USUARIO"};
kw::usercontext::SharedText<kw::CText<21>> PASSWORD{"QOR:PASSWORD"};
kw::usercontext::SharedText<kw::Text<1>> PASO{"QOR:PASO"};
kw::usercontext::SharedText<kw::Text<4>> GRUPO{"QOR:GRUPO"};
kw::usercontext::SharedText<kw::CText<11>> COMPANIA{"QOR:COMPANIA"};
kw::usercontext::SharedText<kw::Text<12>> APLICACION{"QOR:APLICACION"};
kw::usercontext::SharedText<kw::Text<25>> PROCESO{"QOR:PROCESO"};
kw::usercontext::SharedText<kw::Text<60>> CNFOPCION{"QOR:CNFOPCION"};
kw::usercontext::SharedText<kw::CText<11>> OCULTAARBOL{"QOR:OCULTAARBOL"};
// The bytes carry no name here; the table of names supplies it.
kw::usercontext::SharedByte A_ADI{0};
kw::usercontext::SharedByte A_MOD{0};
kw::usercontext::SharedByte A_BOR{0};
kw::usercontext::SharedByte A_VERONLY{0};
}  // namespace QOR

namespace GLO {
kw::usercontext::SharedText<kw::CText<21>> BODEGA{"GLO:BODEGA"};
kw::usercontext::SharedText<kw::Text<1>> BOTON{"GLO:BOTON"};
kw::usercontext::SharedText<kw::CText<10040>> FILTRADO{"GLO:FILTRADO"};
kw::usercontext::SharedRecord QVARIA;
}  // namespace GLO
