/*
 * Maps a name to a pair of plain functions that read and write one global, so callers need neither
 * its type nor its address. Lookups, typed reads and writes, and the clearing all go through one
 * constant table, built once. The kind stored in an entry decides which pair is filled, so it is
 * checked before either pointer is called.
 */
#include "usercontext/global_names.hpp"

#include <array>

#include "usercontext/globals.hpp"

namespace kw::usercontext {
namespace {

template <class Shared>
constexpr std::size_t WidthOf(const Shared&) {
  using Value = decltype(std::declval<Shared>().Get());
  // The parameter serves only to deduce the type. Value types that declare kCapacity give that as
  // their width; the others must declare kWidth or the template does not compile.
  if constexpr (requires { Value::kCapacity; }) {
    return Value::kCapacity;
  } else {
    return Value::kWidth;
  }
}

// A text global goes by the name it reports its writes under.
template <auto& Global>
GlobalName TextGlobal(bool secret = false) {
  // The global is a template argument, not a capture, so these lambdas convert to the plain
  // function pointers that GlobalName holds.
  return {.name = Global.Name(),
          .kind = GlobalKind::Text,
          .width = WidthOf(Global),
          .secret = secret,
          .text = [] { return Global.Clipped(); },
          .setText = [](std::string_view latin1) { Global.Set(latin1); }};
}

template <auto& Byte>
GlobalName ByteGlobal(std::string_view name) {
  // Numbers outside a byte wrap: 256 stores 0, 300 stores 44 and -1 stores 255.
  return {.name = name,
          .kind = GlobalKind::Byte,
          .number = [] { return std::int64_t{Byte.load()}; },
          .setNumber = [](std::int64_t value) { Byte.store(static_cast<std::uint8_t>(value & 0xFF)); }};
}

using Table = std::array<GlobalName, 17>;

// Built on first use, from the globals' own names: by then every global is constructed.
const Table& Names() {
  // The language runs this initialisation once even when threads arrive together; afterwards the
  // table is constant and is read without a lock.
  static const Table names = {{
      TextGlobal<QOR::USUARIO>(),
      TextGlobal<QOR::PASSWORD>(/*secret=*/true),
      TextGlobal<QOR::PASO>(),
      TextGlobal<QOR::GRUPO>(),
      TextGlobal<QOR::COMPANIA>(),
      TextGlobal<QOR::APLICACION>(),
      TextGlobal<QOR::PROCESO>(),
      TextGlobal<QOR::CNFOPCION>(),
      TextGlobal<QOR::OCULTAARBOL>(),
      TextGlobal<GLO::BODEGA>(),
      TextGlobal<GLO::BOTON>(),
      TextGlobal<GLO::FILTRADO>(),
      ByteGlobal<QOR::A_ADI>("QOR:A_ADI"),
      ByteGlobal<QOR::A_MOD>("QOR:A_MOD"),
      ByteGlobal<QOR::A_BOR>("QOR:A_BOR"),
      ByteGlobal<QOR::A_VERONLY>("QOR:A_VERONLY"),
      {.name = "GLO:QVARIA@317",
       .kind = GlobalKind::Int32,
       .number = [] { return std::int64_t{GLO::QVARIA.ReadInt32(GLO::kBringBackOffset)}; },
       .setNumber =
           [](std::int64_t value) { GLO::QVARIA.WriteInt32(GLO::kBringBackOffset, static_cast<std::int32_t>(value)); }},
  }};
  return names;
}

}  // namespace

std::span<const GlobalName> GlobalNames() { return Names(); }

const GlobalName* FindGlobal(std::string_view name) {
  for (const auto& g : Names()) {
    // The match is exact, case included. The pointer refers to the static table, so callers may
    // keep it.
    if (g.name == name) return &g;
  }
  return nullptr;
}

bool SetGlobalText(std::string_view name, std::string_view latin1) {
  const auto* g = FindGlobal(name);
  if (g == nullptr || g->kind != GlobalKind::Text) return false;
  g->setText(latin1);
  return true;
}

bool SetGlobalNumber(std::string_view name, std::int64_t value) {
  const auto* g = FindGlobal(name);
  // Refusing only Text lets both number kinds through; their own setNumber narrows the value.
  if (g == nullptr || g->kind == GlobalKind::Text) return false;
  g->setNumber(value);
  return true;
}

bool SetGlobal(std::string_view name, const GlobalValue& value) {
  // Nothing is converted between kinds: the text "5" for a byte global returns false and leaves it
  // as it was.
  if (const auto* text = std::get_if<std::string>(&value)) return SetGlobalText(name, *text);
  return SetGlobalNumber(name, std::get<std::int64_t>(value));
}

std::optional<std::string> GlobalText(std::string_view name) {
  const auto* g = FindGlobal(name);
  if (g == nullptr || g->kind != GlobalKind::Text) return std::nullopt;
  return g->text();
}

std::optional<std::int64_t> GlobalNumber(std::string_view name) {
  const auto* g = FindGlobal(name);
  if (g == nullptr || g->kind == GlobalKind::Text) return std::nullopt;
  return g->number();
}

void ClearGlobals() {
  for (const auto& g : Names()) {
    if (g.kind == GlobalKind::Text) {
      g.setText("");
    } else {
      // For GLO:QVARIA@317 this zeroes just the four bytes at its offset; the rest of that record
      // stays.
      g.setNumber(0);
    }
  }
}

}  // namespace kw::usercontext
