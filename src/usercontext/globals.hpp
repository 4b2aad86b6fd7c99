// The user-context globals of the data module: process-wide texts and numbers that every
// module of the application reads, and the per-thread request globals of the run-time.
// Their widths are fixed here once; each read is a copy and each write is whole, so
// threads may use them at any time.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "runtime/fixed_text.hpp"
#include "usercontext/export.hpp"
#include "usercontext/shared_text.hpp"

namespace kw::usercontext {

// A shared record of the data module, of which the menu reads one 32-bit number.
class KWOMD_USERCONTEXT_API SharedRecord {
 public:
  static constexpr std::size_t kSize = 1024;
  std::int32_t ReadInt32(std::size_t offset) const;
  void WriteInt32(std::size_t offset, std::int32_t value);

 private:
  mutable std::mutex mutex_;
  std::array<unsigned char, kSize> bytes_{};
};

// A rights byte.
using SharedByte = std::atomic<std::uint8_t>;

}  // namespace kw::usercontext

namespace QOR {
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedText<kw::CText<21>> USUARIO;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedText<kw::CText<21>> PASSWORD;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedText<kw::Text<1>> PASO;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedText<kw::Text<4>> GRUPO;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedText<kw::CText<11>> COMPANIA;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedText<kw::Text<12>> APLICACION;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedText<kw::Text<25>> PROCESO;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedText<kw::Text<60>> CNFOPCION;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedText<kw::CText<11>> OCULTAARBOL;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedByte A_ADI;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedByte A_MOD;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedByte A_BOR;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedByte A_VERONLY;
}  // namespace QOR

namespace GLO {
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedText<kw::CText<21>> BODEGA;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedText<kw::Text<1>> BOTON;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedText<kw::CText<10040>> FILTRADO;
extern KWOMD_USERCONTEXT_API kw::usercontext::SharedRecord QVARIA;
// The byte offset in GLO:QVARIA of the flag that lets event 1024 bring the menu back.
constexpr std::size_t kBringBackOffset = 317;
}  // namespace GLO
