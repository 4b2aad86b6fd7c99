// A catalogue of kGeneratedNodes nodes in place of the module's fixed one, for the demo's
// start-up with a large tree: linked through the tree library's KWOMD_TREE_CATALOGUE
// (src/tree/CMakeLists.txt) into the bench's own build of the module and of the demo.
//
// The inventory subtree is one collapsed root over groups of branches and leaves (depths
// 2 to 5, each group the same shape), every text a word of the menu's with a running
// number and shared by three nodes in a row, so that the text list holds a third as many
// texts as there are nodes; the help subtree is the fixed one's shape. The entries are
// made as UTF-8 texts and converted as the fixed catalogue converts its own, once, on
// first use: what a compiled table of this size would cost.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/latin1.hpp"
#include "tree/catalogue.hpp"

namespace kw::tree {
namespace {

constexpr std::size_t kGeneratedNodes = 100'000;
constexpr std::size_t kHelpNodes = 4;

constexpr std::array<std::string_view, 16> kWords = {
    "Movimiento de Inventarios",
    "Importación de Movimiento",
    "Traslados de Articulos",
    "Balance de Articulos",
    "Generación Contable",
    "Inventario Físico",
    "Cotizaciones",
    "Cierre de Inventarios",
    "Catálogo de Artículos",
    "Consumos de Artículos",
    "Rutas de Distribucion",
    "Tablas de Referencia",
    "Unidades de Bodega",
    "Políticas de Contabilización",
    "Compradores",
    "Ciudades",
};

// The depths of one group, in order: a branch at 2 over branches and leaves below it.
constexpr std::array<std::int32_t, 10> kGroupDepths = {2, 3, 3, 4, 4, 5, 3, 4, 3, 3};

CatalogueEntry Converted(std::string_view text, std::int32_t level, std::string_view procedure) {
  return {Text<100>(Latin1FromUtf8(text)), level, Text<255>(Upper(Latin1FromUtf8(procedure))), Condition::Always};
}

std::vector<CatalogueEntry> Generated() {
  std::vector<CatalogueEntry> entries;
  const std::size_t count = kGeneratedNodes - kHelpNodes;
  entries.reserve(count);
  entries.push_back(Converted("Sistema de Inventarios", -1, "Inventarios"));
  std::string text;
  for (std::size_t i = 1; i < count; ++i) {
    const std::size_t group = i / 3;
    text.assign(kWords[group % kWords.size()]).append(" ").append(std::to_string(group / kWords.size()));
    const std::int32_t depth = kGroupDepths[(i - 1) % kGroupDepths.size()];
    const std::int32_t nextDepth = kGroupDepths[i % kGroupDepths.size()];
    // A branch's procedure names its group, as the fixed catalogue's do; a leaf's a window.
    entries.push_back(Converted(text, depth, nextDepth > depth ? "?Grupo" : "Kwoc1:BrwMVI"));
  }
  return entries;
}

}  // namespace

std::span<const CatalogueEntry> InventoryCatalogue() {
  static const std::vector<CatalogueEntry> entries = Generated();
  return entries;
}

std::span<const CatalogueEntry> HelpCatalogue() {
  static const std::vector<CatalogueEntry> entries = {
      Converted("Ayuda", -1, "AyudasdelSistema"),
      Converted("Registro", 2, "Yog:BrwTHY"),
      Converted("Buscar Ayuda sobre...", 2, "Yog:TreeAyuda"),
      Converted("Generar Ayuda sobre...", 2, "Yog:GenAyuda"),
  };
  return entries;
}

}  // namespace kw::tree
