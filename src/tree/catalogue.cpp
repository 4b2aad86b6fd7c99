/*
 * Turns two constant tables of menu rows, written as UTF-8 literals, into Latin-1 records with
 * upper-case procedure names. Both accessors work alike: a static inside the function runs Convert
 * over its table on the first call, and later calls return a span over the same vector. Rows keep
 * their order, levels and repeated texts, because a node's place in the tree follows only from its
 * position and depth. Conditions are carried along but not tested here, so the records are the
 * same whatever the switch holds; CatalogueEntry::Holds answers for them later.
 */
#include "tree/catalogue.hpp"

#include <string_view>
#include <vector>

#include "runtime/latin1.hpp"

namespace kw::tree {
namespace {

// One table row, of a type simple enough for the tables to be compile-time constants. The views
// point into string literals, which last for the whole run. Rows are filled by position, and text
// and procedure have the same type, so swapping the two in a row would still compile.
struct Source {
  // The view's size counts bytes, so an accented letter counts twice: "Artículos" is 10 bytes here
  // and 9 in the record.
  std::string_view text;  // UTF-8 here; the records hold Latin-1
  // The absolute value is the depth and a minus sign means closed, so -1 is a closed root at depth
  // 1. A row belongs under the nearest row above it with a smaller depth. Depths may skip a step:
  // "General" at 4 directly follows "Consultas" at 2 and is still its descendant.
  std::int32_t level;
  // Not a unique key: rows 28 to 30 name the same procedure, and SelectByProcedureName stops at
  // the first node that has the name it looks for.
  std::string_view procedure;
  // Rows 57 and 58 share text and level but have opposite conditions, so exactly one of them holds
  // for any value of the switch. With the switch at 0, rows 52, 53, 58 and 65 drop out and 84
  // inventory rows hold; with any other value only row 57 drops out and 87 hold.
  Condition condition;
};

// The inventory subtree, in the order in which the build offers the entries.
constexpr Source kInventory[] = {
    {"Sistema de Inventarios", -1, "Inventarios", Condition::Always},                           // 1
    {"Seleccionar Bodega", 2, "Qepc1:WinSlcBDG", Condition::Always},                            // 2
    {"Procesamiento", 2, "?Procesamiento", Condition::Always},                                  // 3
    {"Movimiento de Inventarios", 3, "Kwoc1:BrwMVI", Condition::Always},                        // 4
    {"Importación de Movimiento", 3, "Qepc3:WinImpMVI", Condition::Always},                     // 5
    {"Traslados de Articulos", 3, "Kwoc1:WinMvt", Condition::Always},                           // 6
    {"Balance de Articulos", 3, "Kwoc1:WinBalance", Condition::Always},                         // 7
    {"Generación Contable", 3, "Zubc1:WinContInv", Condition::Always},                          // 8
    {"Inventario Físico", 3, "Kwoc1:WinMVF", Condition::Always},                                // 9
    {"Solicitudes de Salidas", 3, "?ProcesamientoSolicitudesdeSalidas", Condition::Always},     // 10
    {"Cotizaciones", 3, "Kwoc1:BrwCTZv", Condition::Always},                                    // 11
    {"Cierre de Inventarios", 3, "Qepc3:CierreINV", Condition::Always},                         // 12
    {"Cambio de Estado de Periodo", 3, "Kwoc2:SlcCAI", Condition::Always},                      // 13
    {"Consultas", 2, "?Consultas", Condition::Always},                                          // 14
    {"General", 4, "Kwoc2:WinARTSAIg", Condition::Always},                                      // 15
    {"Por Bodega", 4, "Qepc1:SlcARTSAI", Condition::Always},                                    // 16
    {"Por Lotes", 4, "Qepc1:SlcARTSAIL", Condition::Always},                                    // 17
    {"Formulacion de Artículos", 3, "Qepc1:SlcARTf", Condition::Always},                        // 18
    {"Consumos de Artículos", 3, "Kwoc1:WinConsumo", Condition::Always},                        // 19
    {"Catálogo de Artículos", 3, "Qepc1:SlcART", Condition::Always},                            // 20
    {"Rutas de Distribucions", 3, "?RutasdeDistribucion", Condition::Always},                   // 21
    {"Por Ruta", 4, "Qepc1:SlcPORC", Condition::Always},                                        // 22
    {"Por Articulo", 4, "Qepc1:SlcARTPORC", Condition::Always},                                 // 23
    {"Movimiento de Inventarios", 3, "Kwoc1:SlcMVM", Condition::Always},                        // 24
    {"Contabilización", 3, "Zubc1:WinSlcContInv", Condition::Always},                           // 25
    {"Tablas de Referencia", 3, "?ConsultasTablasdeReferencia", Condition::Always},             // 26
    {"De Agrupaciones", 4, "?ConsultasTablasdeReferenciadeAgrupaciones", Condition::Always},    // 27
    {"Generales", 5, "Qepc1:SlcAATg", Condition::Always},                                       // 28
    {"Por Artículos", 5, "Qepc1:SlcAATg", Condition::Always},                                   // 29
    {"Por Transacciones", 5, "Qepc1:SlcAATg", Condition::Always},                               // 30
    {"Transacciones", 4, "Qepc1:SlcTRA", Condition::Always},                                    // 31
    {"Informes", 2, "?Informes", Condition::Always},                                            // 32
    {"Consumos de Artículos", 3, "Kwoc3:WinclaArtConsumos", Condition::Always},                 // 33
    {"Movimientos de Inventarios", 3, "?InformesMovimientosdeInventarios", Condition::Always},  // 34
    {"Clasificado", 4, "Kwoc3:WinRptMVM", Condition::Always},                                   // 35
    {"De Diario", 4, "Kwoc3:WinRptMVMdia", Condition::Always},                                  // 36
    {"Existencias y Costos de Artículos", 3, "Kwoc3:WinClaSAI", Condition::Always},             // 37
    {"Cotizaciones", 3, "Jyvc8:WinClaCTZ", Condition::Always},                                  // 38
    {"Control de Artículos", 3, "Kwoc3:winclaARTctl", Condition::Always},                       // 39
    {"Catálogo de Bodegas", 3, "Kwoc3:WinRptBDG", Condition::Always},                           // 40
    {"Catálogo de Artículos", 3, "Kwoc3:WinClaART", Condition::Always},                         // 41
    {"Catálogo de Proveedores", 3, "Zubc2:winclaPRO", Condition::Always},                       // 42
    {"Tablas de Referencia", 3, "?InformesTablasdeReferencia", Condition::Always},              // 43
    {"Generales", 4, "Zubc2:WinRptDTX", Condition::Always},                                     // 44
    {"Calendarios de Inventario", 4, "Kwoc3:WinRptCAI", Condition::Always},                     // 45
    {"Unidades de Bodegas", 4, "Kwoc3:WinRptUNI", Condition::Always},                           // 46
    {"Unidades Comerciales", 4, "Kwoc3:WinRptUNC", Condition::Always},                          // 47
    {"Unidades de Empaque", 4, "Kwoc3:WinRptUEP", Condition::Always},                           // 48
    {"Estantes", 4, "Kwoc3:WinRptETN", Condition::Always},                                      // 49
    {"Zonas", 4, "Zubc3:WinRptZON", Condition::Always},                                         // 50
    {"Agrupaciones", 3, "Kwoc3:WinRptAAT", Condition::Always},                                  // 51
    {"Existencias de Artículo por Lote", 3, "Kwoc3:WinRptARTL", Condition::IfEnabled},          // 52
    {"BRPT", 3, "Kwoc3:WinRptBRPT", Condition::IfEnabled},                                      // 53
    {"Registro", 2, "?Registro", Condition::Always},                                            // 54
    {"Calendarios de Inventarios", 3, "Qepc1:BrwCAI", Condition::Always},                       // 55
    {"Definición de Variables por Uso", 3, "Qepc0:BrwVGS", Condition::Always},                  // 56
    {"Artículos", 3, "Qepc1:BrwART", Condition::IfDisabled},                                    // 57
    {"Artículos", 3, "Qepc1:BrwARTMur", Condition::IfEnabled},                                  // 58
    {"Rutas de Distribucion", 3, "Qepc1:BrwPORC", Condition::Always},                           // 59
    {"Clases de Artículos", 3, "Qepc1:BrwGSI", Condition::Always},                              // 60
    {"Estantes", 3, "Qepc1:BrwETN", Condition::Always},                                         // 61
    {"Tablas de Referencia", 3, "Qepc0:BrwDTR", Condition::Always},                             // 62
    {"Unidades de Bodega", 3, "Qepc1:BrwUNI", Condition::Always},                               // 63
    {"Unidades de Empaque", 3, "Qepc1:BrwUEP", Condition::Always},                              // 64
    {"Lotes por Artículo", 3, "Qepc1:BrwARTLLIV", Condition::IfEnabled},                        // 65
    {"Definición de Listas de Precios", 3, "Qepc1:BrwLIP", Condition::Always},                  // 66
    {"Monedas", 3, "Qepc1:BrwMND", Condition::Always},                                          // 67
    {"Definición de Descripciones Alternas", 3, "Qepc1:BrwDES", Condition::Always},             // 68
    {"Transacciones", 3, "Qepc1:BrwTRA", Condition::Always},                                    // 69
    {"Cuentas Contables", 3, "Qepcc:BrwCUE", Condition::Always},                                // 70
    {"Calendario Contable", 3, "Qepc0:BrwCPC", Condition::Always},                              // 71
    {"Contabilización Global", 3, "Qepc1:WinRegCOI", Condition::Always},                        // 72
    {"Políticas de Contabilización", 3, "Qepcc:BrwCUPC", Condition::Always},                    // 73
    {"Agrupaciones", 3, "Qepc1:BrwAAT", Condition::Always},                                     // 74
    {"Diseño de Informes", 3, "ZUBC4:BrwIFC", Condition::Always},                               // 75
    {"Proveedores", 3, "Qepc0:BrwPRO", Condition::Always},                                      // 76
    {"Clases de Proveedores", 3, "Qepc1:BrwCLA", Condition::Always},                            // 77
    {"Compradores", 3, "Qepc1:BrwFUN", Condition::Always},                                      // 78
    {"Grupos de Suministro", 3, "Qepc1:BrwGSA", Condition::Always},                             // 79
    {"Clases de Documentos de Identificación", 3, "Qepc1:BrwDCT", Condition::Always},           // 80
    {"Ciudades", 3, "Qepc0:BrwCIU", Condition::Always},                                         // 81
    {"Zonas", 3, "Qepc0:BrwZON", Condition::Always},                                            // 82
    {"Administración", 2, "?Configuracion", Condition::Always},                                 // 83
    {"Variables definidas por Usuario", 3, "Vhcsg:BrwVSV", Condition::Always},                  // 84
    {"Procesos de Usuario", 3, "Vhcsg:BrwBAT", Condition::Always},                              // 85
    {"Registro de Seguridad", 3, "Adm010", Condition::Always},                                  // 86
    {"Compañías", 3, "Adm070", Condition::Always},                                              // 87
    {"Instalación de Archivos", 3, "Vhcsg:BrwARH", Condition::Always},                          // 88
};

// The help subtree, offered after the inventory subtree, each entry through the rights check.
constexpr Source kHelp[] = {
    {"Ayuda", -1, "AyudasdelSistema", Condition::Always},              // 89
    {"Registro", 2, "Yog:BrwTHY", Condition::Always},                  // 90
    {"Buscar Ayuda sobre...", 2, "Yog:TreeAyuda", Condition::Always},  // 91
    {"Generar Ayuda sobre...", 2, "Yog:GenAyuda", Condition::Always},  // 92
};

// Makes one record for each row without skipping or merging any, so the row marked n in the
// inventory table becomes element n - 1. Taking a span lets one function serve both tables, with
// the length coming from the array itself; a row added to a table needs no count changed here.
std::vector<CatalogueEntry> Convert(std::span<const Source> sources) {
  std::vector<CatalogueEntry> entries;
  // The number of records is known, so the storage is allocated once and no record moves while the
  // rest are added.
  entries.reserve(sources.size());
  for (const auto& s : sources) {
    // Upper receives the name already in Latin-1, one byte a letter, and not as UTF-8.
    // "Qepc1:WinSlcBDG" becomes "QEPC1:WINSLCBDG"; SelectByProcedureName upper-cases the wanted
    // name and compares for equality, so a name left in mixed case would never match. The node
    // text keeps its case, since it is what the user sees and FindMatcher upper-cases its own
    // copy. The longest text has 38 letters and the longest name 42, well within 100 and 255.
    entries.push_back(
        {Text<100>(Latin1FromUtf8(s.text)), s.level, Text<255>(Upper(Latin1FromUtf8(s.procedure))), s.condition});
  }
  // The vector is built in place or moved out, so its records are not copied on return.
  return entries;
}

}  // namespace

// The first call pays for the conversion. Several threads may make that call at once: the language
// runs a static's initialiser once and the other callers wait for it. A caller gets the
// conditional rows too and has to test Holds on each.
std::span<const CatalogueEntry> InventoryCatalogue() {
  // Const once built, so reading it needs no lock. If the conversion throws, for instance when
  // memory runs out, the static counts as not initialised and the next call tries again.
  static const std::vector<CatalogueEntry> entries = Convert(kInventory);
  // The span borrows the vector's storage, which is never resized, so it and references into it
  // stay valid until statics are destroyed at exit. Element 0 is the root.
  return entries;
}

// Has a static of its own, so the help entries can be asked for first, or alone, without
// converting the inventory.
std::span<const CatalogueEntry> HelpCatalogue() {
  // The same conversion as for the inventory: "Yog:BrwTHY" is stored as "YOG:BRWTHY", and the root
  // keeps its level of -1 with three entries at depth 2 below it.
  static const std::vector<CatalogueEntry> entries = Convert(kHelp);
  // Positions start again at 0 here: the row marked 89 in the table is element 0 of this span, not
  // element 88.
  return entries;
}

}  // namespace kw::tree
