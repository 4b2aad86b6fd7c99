// The catalogue and the launch table against the rows the menu is defined by, copied
// here character for character: a changed letter in either would start the wrong
// procedure or none, and nothing else would notice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "launch/launch_table.hpp"
#include "menu_driver.hpp"
#include "runtime/latin1.hpp"
#include "tree/catalogue.hpp"

namespace {

using kw::Upper;
using kw::testing::L1;
using kw::tree::Condition;

// Two hand-written tables are compared, entry by entry, with the tables the program really uses.
// The expected catalogue rows are converted from UTF-8 and matched by their number against the
// inventory and help catalogues, with text, level, procedure and condition each compared. The
// expected launch names are matched by position, so both content and order are pinned. The later
// tests join the two sides: they count the distinct exported names and look for a launch row
// behind each inventory leaf. Sizes are asserted before indexing, so a length mismatch ends a test
// before it can read past an end.
struct Row {
  // One-based and running through both catalogues: 1 to 88 are inventory rows, 89 to 92 help rows.
  // The number picks the entry to compare with, so it has to follow the order of the catalogue.
  int number;
  const char* text;  // UTF-8 here
  // Depth in the tree, 1 being a root. The two roots carry -1, so depth has to be compared by
  // absolute value; the sign itself is still checked by the catalogue test.
  int level;
  // Written in mixed case here, while the catalogue holds it in upper case; the comparison raises
  // this side first.
  const char* procedure;
  Condition condition;
};

// Order carries the tree: a row is the child of the nearest earlier row with a smaller depth.
// Depth may jump by more than one, as from row 14 at level 2 to row 15 at level 4, so code walking
// these rows can't assume steps of one. Rows 57 and 58 share a text but have opposite conditions
// and different procedures. Rows 28 to 30 share one procedure under three texts, so a procedure
// name doesn't identify a single node. Inserting a row means renumbering those after it and moving
// the limits 88 and 89 used below.
constexpr Row kExpectedCatalogue[] = {
    {1, "Sistema de Inventarios", -1, "Inventarios", Condition::Always},
    {2, "Seleccionar Bodega", 2, "Qepc1:WinSlcBDG", Condition::Always},
    {3, "Procesamiento", 2, "?Procesamiento", Condition::Always},
    {4, "Movimiento de Inventarios", 3, "Kwoc1:BrwMVI", Condition::Always},
    {5, "Importación de Movimiento", 3, "Qepc3:WinImpMVI", Condition::Always},
    {6, "Traslados de Articulos", 3, "Kwoc1:WinMvt", Condition::Always},
    {7, "Balance de Articulos", 3, "Kwoc1:WinBalance", Condition::Always},
    {8, "Generación Contable", 3, "Zubc1:WinContInv", Condition::Always},
    {9, "Inventario Físico", 3, "Kwoc1:WinMVF", Condition::Always},
    {10, "Solicitudes de Salidas", 3, "?ProcesamientoSolicitudesdeSalidas", Condition::Always},
    {11, "Cotizaciones", 3, "Kwoc1:BrwCTZv", Condition::Always},
    {12, "Cierre de Inventarios", 3, "Qepc3:CierreINV", Condition::Always},
    {13, "Cambio de Estado de Periodo", 3, "Kwoc2:SlcCAI", Condition::Always},
    {14, "Consultas", 2, "?Consultas", Condition::Always},
    {15, "General", 4, "Kwoc2:WinARTSAIg", Condition::Always},
    {16, "Por Bodega", 4, "Qepc1:SlcARTSAI", Condition::Always},
    {17, "Por Lotes", 4, "Qepc1:SlcARTSAIL", Condition::Always},
    {18, "Formulacion de Artículos", 3, "Qepc1:SlcARTf", Condition::Always},
    {19, "Consumos de Artículos", 3, "Kwoc1:WinConsumo", Condition::Always},
    {20, "Catálogo de Artículos", 3, "Qepc1:SlcART", Condition::Always},
    {21, "Rutas de Distribucions", 3, "?RutasdeDistribucion", Condition::Always},
    {22, "Por Ruta", 4, "Qepc1:SlcPORC", Condition::Always},
    {23, "Por Articulo", 4, "Qepc1:SlcARTPORC", Condition::Always},
    {24, "Movimiento de Inventarios", 3, "Kwoc1:SlcMVM", Condition::Always},
    {25, "Contabilización", 3, "Zubc1:WinSlcContInv", Condition::Always},
    {26, "Tablas de Referencia", 3, "?ConsultasTablasdeReferencia", Condition::Always},
    {27, "De Agrupaciones", 4, "?ConsultasTablasdeReferenciadeAgrupaciones", Condition::Always},
    {28, "Generales", 5, "Qepc1:SlcAATg", Condition::Always},
    {29, "Por Artículos", 5, "Qepc1:SlcAATg", Condition::Always},
    {30, "Por Transacciones", 5, "Qepc1:SlcAATg", Condition::Always},
    {31, "Transacciones", 4, "Qepc1:SlcTRA", Condition::Always},
    {32, "Informes", 2, "?Informes", Condition::Always},
    {33, "Consumos de Artículos", 3, "Kwoc3:WinclaArtConsumos", Condition::Always},
    {34, "Movimientos de Inventarios", 3, "?InformesMovimientosdeInventarios", Condition::Always},
    {35, "Clasificado", 4, "Kwoc3:WinRptMVM", Condition::Always},
    {36, "De Diario", 4, "Kwoc3:WinRptMVMdia", Condition::Always},
    {37, "Existencias y Costos de Artículos", 3, "Kwoc3:WinClaSAI", Condition::Always},
    {38, "Cotizaciones", 3, "Jyvc8:WinClaCTZ", Condition::Always},
    {39, "Control de Artículos", 3, "Kwoc3:winclaARTctl", Condition::Always},
    {40, "Catálogo de Bodegas", 3, "Kwoc3:WinRptBDG", Condition::Always},
    {41, "Catálogo de Artículos", 3, "Kwoc3:WinClaART", Condition::Always},
    {42, "Catálogo de Proveedores", 3, "Zubc2:winclaPRO", Condition::Always},
    {43, "Tablas de Referencia", 3, "?InformesTablasdeReferencia", Condition::Always},
    {44, "Generales", 4, "Zubc2:WinRptDTX", Condition::Always},
    {45, "Calendarios de Inventario", 4, "Kwoc3:WinRptCAI", Condition::Always},
    {46, "Unidades de Bodegas", 4, "Kwoc3:WinRptUNI", Condition::Always},
    {47, "Unidades Comerciales", 4, "Kwoc3:WinRptUNC", Condition::Always},
    {48, "Unidades de Empaque", 4, "Kwoc3:WinRptUEP", Condition::Always},
    {49, "Estantes", 4, "Kwoc3:WinRptETN", Condition::Always},
    {50, "Zonas", 4, "Zubc3:WinRptZON", Condition::Always},
    {51, "Agrupaciones", 3, "Kwoc3:WinRptAAT", Condition::Always},
    {52, "Existencias de Artículo por Lote", 3, "Kwoc3:WinRptARTL", Condition::IfEnabled},
    {53, "BRPT", 3, "Kwoc3:WinRptBRPT", Condition::IfEnabled},
    {54, "Registro", 2, "?Registro", Condition::Always},
    {55, "Calendarios de Inventarios", 3, "Qepc1:BrwCAI", Condition::Always},
    {56, "Definición de Variables por Uso", 3, "Qepc0:BrwVGS", Condition::Always},
    {57, "Artículos", 3, "Qepc1:BrwART", Condition::IfDisabled},
    {58, "Artículos", 3, "Qepc1:BrwARTMur", Condition::IfEnabled},
    {59, "Rutas de Distribucion", 3, "Qepc1:BrwPORC", Condition::Always},
    {60, "Clases de Artículos", 3, "Qepc1:BrwGSI", Condition::Always},
    {61, "Estantes", 3, "Qepc1:BrwETN", Condition::Always},
    {62, "Tablas de Referencia", 3, "Qepc0:BrwDTR", Condition::Always},
    {63, "Unidades de Bodega", 3, "Qepc1:BrwUNI", Condition::Always},
    {64, "Unidades de Empaque", 3, "Qepc1:BrwUEP", Condition::Always},
    {65, "Lotes por Artículo", 3, "Qepc1:BrwARTLLIV", Condition::IfEnabled},
    {66, "Definición de Listas de Precios", 3, "Qepc1:BrwLIP", Condition::Always},
    {67, "Monedas", 3, "Qepc1:BrwMND", Condition::Always},
    {68, "Definición de Descripciones Alternas", 3, "Qepc1:BrwDES", Condition::Always},
    {69, "Transacciones", 3, "Qepc1:BrwTRA", Condition::Always},
    {70, "Cuentas Contables", 3, "Qepcc:BrwCUE", Condition::Always},
    {71, "Calendario Contable", 3, "Qepc0:BrwCPC", Condition::Always},
    {72, "Contabilización Global", 3, "Qepc1:WinRegCOI", Condition::Always},
    {73, "Políticas de Contabilización", 3, "Qepcc:BrwCUPC", Condition::Always},
    {74, "Agrupaciones", 3, "Qepc1:BrwAAT", Condition::Always},
    {75, "Diseño de Informes", 3, "ZUBC4:BrwIFC", Condition::Always},
    {76, "Proveedores", 3, "Qepc0:BrwPRO", Condition::Always},
    {77, "Clases de Proveedores", 3, "Qepc1:BrwCLA", Condition::Always},
    {78, "Compradores", 3, "Qepc1:BrwFUN", Condition::Always},
    {79, "Grupos de Suministro", 3, "Qepc1:BrwGSA", Condition::Always},
    {80, "Clases de Documentos de Identificación", 3, "Qepc1:BrwDCT", Condition::Always},
    {81, "Ciudades", 3, "Qepc0:BrwCIU", Condition::Always},
    {82, "Zonas", 3, "Qepc0:BrwZON", Condition::Always},
    {83, "Administración", 2, "?Configuracion", Condition::Always},
    {84, "Variables definidas por Usuario", 3, "Vhcsg:BrwVSV", Condition::Always},
    {85, "Procesos de Usuario", 3, "Vhcsg:BrwBAT", Condition::Always},
    {86, "Registro de Seguridad", 3, "Adm010", Condition::Always},
    {87, "Compañías", 3, "Adm070", Condition::Always},
    {88, "Instalación de Archivos", 3, "Vhcsg:BrwARH", Condition::Always},
    {89, "Ayuda", -1, "AyudasdelSistema", Condition::Always},
    {90, "Registro", 2, "Yog:BrwTHY", Condition::Always},
    {91, "Buscar Ayuda sobre...", 2, "Yog:TreeAyuda", Condition::Always},
    {92, "Generar Ayuda sobre...", 2, "Yog:GenAyuda", Condition::Always},
};

// The names keep the spelling of the launch table, mixed case included, because they are compared
// exactly. The order isn't that of the catalogue: Qepc1:SlcARTf is row 18 there but entry 72 here.
// The trailing numbers count from one, and the action check below relies on positions 1, 8 and 20,
// so an entry inserted ahead of them shifts what that check expects. Branches such as
// ?Procesamiento have no entry; the one name here with a question mark belongs to a leaf.
constexpr const char* kExpectedLaunchTable[] = {
    "Qepc1:WinSlcBDG",  // 1
    "Kwoc1:BrwMVI",  // 2
    "Qepc3:WinImpMVI",  // 3
    "Kwoc1:WinMvt",  // 4
    "Kwoc1:WinBalance",  // 5
    "Zubc1:WinContInv",  // 6
    "Kwoc1:WinMVF",  // 7
    "?ProcesamientoSolicitudesdeSalidas",  // 8
    "Kwoc1:BrwCTZv",  // 9
    "Qepc3:CierreINV",  // 10
    "Kwoc2:SlcCAI",  // 11
    "Kwoc1:WinConsumo",  // 12
    "Kwoc1:SlcMVM",  // 13
    "Qepc1:SlcART",  // 14
    "Zubc1:WinSlcContInv",  // 15
    "Kwoc2:WinARTSAIg",  // 16
    "Qepc1:SlcARTSAI",  // 17
    "Qepc1:SlcARTSAIL",  // 18
    "Qepc1:SlcTRA",  // 19
    "Qepc1:SlcAATg",  // 20
    "Kwoc3:WinclaArtConsumos",  // 21
    "Kwoc3:WinClaSAI",  // 22
    "Jyvc8:WinClaCTZ",  // 23
    "Kwoc3:winclaARTctl",  // 24
    "Kwoc3:WinRptBDG",  // 25
    "Kwoc3:WinClaART",  // 26
    "Zubc2:winclaPRO",  // 27
    "Kwoc3:WinRptAAT",  // 28
    "Kwoc3:WinRptARTL",  // 29
    "Kwoc3:WinRptBRPT",  // 30
    "Kwoc3:WinRptMVM",  // 31
    "Kwoc3:WinRptMVMdia",  // 32
    "Zubc2:WinRptDTX",  // 33
    "Kwoc3:WinRptCAI",  // 34
    "Kwoc3:WinRptUNI",  // 35
    "Kwoc3:WinRptUNC",  // 36
    "Kwoc3:WinRptUEP",  // 37
    "Kwoc3:WinRptETN",  // 38
    "Zubc3:WinRptZON",  // 39
    "Qepc1:BrwCAI",  // 40
    "Qepc0:BrwVGS",  // 41
    "Qepc1:BrwART",  // 42
    "Qepc1:BrwARTMur",  // 43
    "Qepc1:BrwGSI",  // 44
    "Qepc1:BrwETN",  // 45
    "Qepc0:BrwDTR",  // 46
    "Qepc1:BrwUNI",  // 47
    "Qepc1:BrwUEP",  // 48
    "Qepc1:BrwARTLLIV",  // 49
    "Qepc1:BrwLIP",  // 50
    "Qepc1:BrwMND",  // 51
    "Qepc1:BrwDES",  // 52
    "Qepc1:BrwTRA",  // 53
    "Qepcc:BrwCUE",  // 54
    "Qepc0:BrwCPC",  // 55
    "Qepc1:WinRegCOI",  // 56
    "Qepcc:BrwCUPC",  // 57
    "Qepc1:BrwAAT",  // 58
    "ZUBC4:BrwIFC",  // 59
    "Qepc0:BrwPRO",  // 60
    "Qepc1:BrwCLA",  // 61
    "Qepc1:BrwFUN",  // 62
    "Qepc1:BrwGSA",  // 63
    "Qepc1:BrwDCT",  // 64
    "Qepc0:BrwCIU",  // 65
    "Qepc0:BrwZON",  // 66
    "Vhcsg:BrwVSV",  // 67
    "Vhcsg:BrwBAT",  // 68
    "Adm010",  // 69
    "Adm070",  // 70
    "Vhcsg:BrwARH",  // 71
    "Qepc1:SlcARTf",  // 72
    "Qepc1:BrwPORC",  // 73
    "Qepc1:SlcPORC",  // 74
    "Qepc1:SlcARTPORC",  // 75
};

TEST(Catalogue, EveryEntryAsDefined) {
  const auto inventory = kw::tree::InventoryCatalogue();
  const auto help = kw::tree::HelpCatalogue();
  // Both sizes must hold before the loop, since row numbers are turned into indexes without a
  // further bounds check.
  ASSERT_EQ(inventory.size(), 88u);
  ASSERT_EQ(help.size(), 4u);
  for (const auto& row : kExpectedCatalogue) {
    SCOPED_TRACE(row.number);
    // Row 1 reads inventory[0] and row 88 reads inventory[87]; row 89 starts over at help[0] and
    // row 92 reads help[3].
    const auto& entry = row.number <= 88 ? inventory[static_cast<std::size_t>(row.number - 1)]
                                         : help[static_cast<std::size_t>(row.number - 89)];
    // The expected text is converted first because an accented letter takes two bytes in UTF-8 and
    // one in Latin-1, so the raw strings would differ.
    EXPECT_EQ(entry.text.Str(), L1(row.text));
    EXPECT_EQ(entry.level, row.level);
    // The stored procedure is expected in upper case: Kwoc1:BrwMVI in the row above has to be
    // KWOC1:BRWMVI in the catalogue.
    EXPECT_EQ(entry.procedure.Str(), Upper(L1(row.procedure)));
    EXPECT_EQ(entry.condition, row.condition);
  }
}

TEST(Catalogue, EveryTextFitsTheTextList) {
  // Length is measured after conversion, so an accented letter counts once. Row 80, "Clases de
  // Documentos de Identificación", is exactly 38 long and just passes; its UTF-8 form has 39 bytes
  // and would fail. A new text has no slack beyond that.
  for (const auto& row : kExpectedCatalogue) EXPECT_LE(L1(row.text).size(), 38u) << row.text;
}

TEST(LaunchTable, EveryEntryInOrderWithItsAction) {
  const auto table = kw::launch::LaunchTable();
  // Guards the shared index: with more table rows than expected names, the loop would read past
  // the end of the array.
  ASSERT_EQ(table.size(), std::size(kExpectedLaunchTable));
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(i + 1);
    // An exact comparison, unlike the name lookup, so a change of case alone fails here.
    EXPECT_EQ(std::string(table[i].name), kExpectedLaunchTable[i]);
    // Chosen by one-based position: 1 is Qepc1:WinSlcBDG, 20 is Qepc1:SlcAATg and 8 is
    // ?ProcesamientoSolicitudesdeSalidas. The remaining 72 rows must have the plain start action.
    const auto expected = i + 1 == 1    ? kw::launch::Action::SelectWarehouse
                          : i + 1 == 20 ? kw::launch::Action::StartFiltered
                          : i + 1 == 8  ? kw::launch::Action::ExternalProgram
                                        : kw::launch::Action::Start;
    EXPECT_EQ(table[i].action, expected);
  }
  // One name with a module prefix and one without: the colon and the digits come through unchanged
  // and just the letters are raised.
  EXPECT_EQ(kw::launch::ExportedName("Kwoc1:BrwMVI"), "KWOC1:BRWMVI");
  EXPECT_EQ(kw::launch::ExportedName("Adm010"), "ADM010");
}

TEST(LaunchTable, HelpRowsInOrderWithTheirAction) {
  const auto table = kw::launch::HelpTable();
  // Three rows for four help entries, because the help root is a branch and has nothing to start.
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].name, "Yog:BrwTHY");
  EXPECT_EQ(table[0].action, kw::launch::Action::StartHelp);
  EXPECT_EQ(table[1].name, "Yog:TreeAyuda");
  EXPECT_EQ(table[1].action, kw::launch::Action::StartHelp);
  EXPECT_EQ(table[2].name, "Yog:GenAyuda");
  EXPECT_EQ(table[2].action, kw::launch::Action::BuildHelp);
}

// Exported names go into a set, so two rows that differ only in case would collapse into one and
// lower the count. Of the 75 rows, the external program at position 8 is left out, which leaves
// 74.
TEST(LaunchTable, SeventyFourDifferentTargets) {
  std::set<std::string> targets;
  for (const auto& entry : kw::launch::LaunchTable()) {
    if (entry.action != kw::launch::Action::ExternalProgram) targets.insert(kw::launch::ExportedName(entry.name));
  }
  EXPECT_EQ(targets.size(), 74u);
}

// Every inventory leaf starts something: its name is a key of the launch table.
TEST(LaunchTable, CoversEveryInventoryLeaf) {
  const auto inventory = kw::tree::InventoryCatalogue();
  for (std::size_t i = 0; i < inventory.size(); ++i) {
    // A node is a leaf when the next one isn't deeper. Row 13 at level 3 is followed by level 2,
    // so it is a leaf; row 14 at level 2 is followed by level 4, so it is a branch. The size test
    // comes first because the last entry has no successor to read.
    const bool leaf = i + 1 == inventory.size() || std::abs(inventory[i + 1].level) <= std::abs(inventory[i].level);
    if (!leaf) continue;
    bool found = false;
    // SameName is used because the two sides differ in case, KWOC1:BRWMVI in the catalogue and
    // Kwoc1:BrwMVI in the table. Several leaves may find the same row: the 77 inventory leaves
    // share 75 names, as Qepc1:SlcAATg serves three of them.
    for (const auto& entry : kw::launch::LaunchTable()) found = found || kw::SameName(entry.name, inventory[i].procedure.View());
    EXPECT_TRUE(found) << inventory[i].procedure.Str();
  }
}

}  // namespace
