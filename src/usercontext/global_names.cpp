#include "usercontext/global_names.hpp"

#include <array>

#include "usercontext/globals.hpp"

namespace kw::usercontext {
namespace {

template <class Shared>
constexpr std::size_t WidthOf(const Shared&) {
  using Value = decltype(std::declval<Shared>().Get());
  if constexpr (requires { Value::kCapacity; }) {
    return Value::kCapacity;
  } else {
    return Value::kWidth;
  }
}

const std::array<GlobalName, 17> kNames = {{
    {"QOR:USUARIO", GlobalKind::Text, WidthOf(QOR::USUARIO)},
    {"QOR:PASSWORD", GlobalKind::Text, WidthOf(QOR::PASSWORD)},
    {"QOR:PASO", GlobalKind::Text, WidthOf(QOR::PASO)},
    {"QOR:GRUPO", GlobalKind::Text, WidthOf(QOR::GRUPO)},
    {"QOR:COMPANIA", GlobalKind::Text, WidthOf(QOR::COMPANIA)},
    {"QOR:APLICACION", GlobalKind::Text, WidthOf(QOR::APLICACION)},
    {"QOR:PROCESO", GlobalKind::Text, WidthOf(QOR::PROCESO)},
    {"QOR:CNFOPCION", GlobalKind::Text, WidthOf(QOR::CNFOPCION)},
    {"QOR:OCULTAARBOL", GlobalKind::Text, WidthOf(QOR::OCULTAARBOL)},
    {"GLO:BODEGA", GlobalKind::Text, WidthOf(GLO::BODEGA)},
    {"GLO:BOTON", GlobalKind::Text, WidthOf(GLO::BOTON)},
    {"GLO:FILTRADO", GlobalKind::Text, WidthOf(GLO::FILTRADO)},
    {"QOR:A_ADI", GlobalKind::Byte, 0},
    {"QOR:A_MOD", GlobalKind::Byte, 0},
    {"QOR:A_BOR", GlobalKind::Byte, 0},
    {"QOR:A_VERONLY", GlobalKind::Byte, 0},
    {"GLO:QVARIA@317", GlobalKind::Int32, 0},
}};

// Calls `use` with the text global named `name`; false when there is none.
template <class Use>
bool WithText(std::string_view name, Use use) {
  if (name == "QOR:USUARIO") return use(QOR::USUARIO), true;
  if (name == "QOR:PASSWORD") return use(QOR::PASSWORD), true;
  if (name == "QOR:PASO") return use(QOR::PASO), true;
  if (name == "QOR:GRUPO") return use(QOR::GRUPO), true;
  if (name == "QOR:COMPANIA") return use(QOR::COMPANIA), true;
  if (name == "QOR:APLICACION") return use(QOR::APLICACION), true;
  if (name == "QOR:PROCESO") return use(QOR::PROCESO), true;
  if (name == "QOR:CNFOPCION") return use(QOR::CNFOPCION), true;
  if (name == "QOR:OCULTAARBOL") return use(QOR::OCULTAARBOL), true;
  if (name == "GLO:BODEGA") return use(GLO::BODEGA), true;
  if (name == "GLO:BOTON") return use(GLO::BOTON), true;
  if (name == "GLO:FILTRADO") return use(GLO::FILTRADO), true;
  return false;
}

SharedByte* ByteNamed(std::string_view name) {
  if (name == "QOR:A_ADI") return &QOR::A_ADI;
  if (name == "QOR:A_MOD") return &QOR::A_MOD;
  if (name == "QOR:A_BOR") return &QOR::A_BOR;
  if (name == "QOR:A_VERONLY") return &QOR::A_VERONLY;
  return nullptr;
}

constexpr std::string_view kBringBackName = "GLO:QVARIA@317";

}  // namespace

std::span<const GlobalName> GlobalNames() { return kNames; }

const GlobalName* FindGlobal(std::string_view name) {
  for (const auto& g : kNames) {
    if (g.name == name) return &g;
  }
  return nullptr;
}

bool SetGlobalText(std::string_view name, std::string_view latin1) {
  return WithText(name, [&](auto& global) { global.Set(latin1); });
}

bool SetGlobalNumber(std::string_view name, std::int64_t value) {
  if (auto* byte = ByteNamed(name)) {
    byte->store(static_cast<std::uint8_t>(value & 0xFF));
    return true;
  }
  if (name == kBringBackName) {
    GLO::QVARIA.WriteInt32(GLO::kBringBackOffset, static_cast<std::int32_t>(value));
    return true;
  }
  return false;
}

std::optional<std::string> GlobalText(std::string_view name) {
  std::optional<std::string> out;
  WithText(name, [&](auto& global) { out = global.Clipped(); });
  return out;
}

std::optional<std::int64_t> GlobalNumber(std::string_view name) {
  if (const auto* byte = ByteNamed(name)) return byte->load();
  if (name == kBringBackName) return GLO::QVARIA.ReadInt32(GLO::kBringBackOffset);
  return std::nullopt;
}

}  // namespace kw::usercontext
