/*
 * Answers what accepting a menu node does, from the procedure name the node carries. Two constant
 * tables pair names with actions, one for the inventory entries and one for the help entries; a
 * caller picks a table, passes it to FindEntry and acts on the row it gets back. The action tells
 * which kind of start is meant, and ExportedName gives the upper-case form of a name for the start
 * itself. Nothing is started here and nothing is ever modified, so the functions can be called in
 * any order.
 */
#include "launch/launch_table.hpp"

#include <string>

#include "runtime/latin1.hpp"

namespace kw::launch {
namespace {

// Each row: the name as compared and what accepting a node of that name does.
constexpr LaunchEntry kTable[] = {
    {"Qepc1:WinSlcBDG", Action::SelectWarehouse},                     // 1
    {"Kwoc1:BrwMVI", Action::Start},                                  // 2
    {"Qepc3:WinImpMVI", Action::Start},                               // 3
    {"Kwoc1:WinMvt", Action::Start},                                  // 4
    {"Kwoc1:WinBalance", Action::Start},                              // 5
    {"Zubc1:WinContInv", Action::Start},                              // 6
    {"Kwoc1:WinMVF", Action::Start},                                  // 7
    {"?ProcesamientoSolicitudesdeSalidas", Action::ExternalProgram},  // 8
    {"Kwoc1:BrwCTZv", Action::Start},                                 // 9
    {"Qepc3:CierreINV", Action::Start},                               // 10
    {"Kwoc2:SlcCAI", Action::Start},                                  // 11
    {"Kwoc1:WinConsumo", Action::Start},                              // 12
    {"Kwoc1:SlcMVM", Action::Start},                                  // 13
    {"Qepc1:SlcART", Action::Start},                                  // 14
    {"Zubc1:WinSlcContInv", Action::Start},                           // 15
    {"Kwoc2:WinARTSAIg", Action::Start},                              // 16
    {"Qepc1:SlcARTSAI", Action::Start},                               // 17
    {"Qepc1:SlcARTSAIL", Action::Start},                              // 18
    {"Qepc1:SlcTRA", Action::Start},                                  // 19
    {"Qepc1:SlcAATg", Action::StartFiltered},                         // 20
    {"Kwoc3:WinclaArtConsumos", Action::Start},                       // 21
    {"Kwoc3:WinClaSAI", Action::Start},                               // 22
    {"Jyvc8:WinClaCTZ", Action::Start},                               // 23
    {"Kwoc3:winclaARTctl", Action::Start},                            // 24
    {"Kwoc3:WinRptBDG", Action::Start},                               // 25
    {"Kwoc3:WinClaART", Action::Start},                               // 26
    {"Zubc2:winclaPRO", Action::Start},                               // 27
    {"Kwoc3:WinRptAAT", Action::Start},                               // 28
    {"Kwoc3:WinRptARTL", Action::Start},                              // 29
    {"Kwoc3:WinRptBRPT", Action::Start},                              // 30
    {"Kwoc3:WinRptMVM", Action::Start},                               // 31
    {"Kwoc3:WinRptMVMdia", Action::Start},                            // 32
    {"Zubc2:WinRptDTX", Action::Start},                               // 33
    {"Kwoc3:WinRptCAI", Action::Start},                               // 34
    {"Kwoc3:WinRptUNI", Action::Start},                               // 35
    {"Kwoc3:WinRptUNC", Action::Start},                               // 36
    {"Kwoc3:WinRptUEP", Action::Start},                               // 37
    {"Kwoc3:WinRptETN", Action::Start},                               // 38
    {"Zubc3:WinRptZON", Action::Start},                               // 39
    {"Qepc1:BrwCAI", Action::Start},                                  // 40
    {"Qepc0:BrwVGS", Action::Start},                                  // 41
    {"Qepc1:BrwART", Action::Start},                                  // 42
    {"Qepc1:BrwARTMur", Action::Start},                               // 43
    {"Qepc1:BrwGSI", Action::Start},                                  // 44
    {"Qepc1:BrwETN", Action::Start},                                  // 45
    {"Qepc0:BrwDTR", Action::Start},                                  // 46
    {"Qepc1:BrwUNI", Action::Start},                                  // 47
    {"Qepc1:BrwUEP", Action::Start},                                  // 48
    {"Qepc1:BrwARTLLIV", Action::Start},                              // 49
    {"Qepc1:BrwLIP", Action::Start},                                  // 50
    {"Qepc1:BrwMND", Action::Start},                                  // 51
    {"Qepc1:BrwDES", Action::Start},                                  // 52
    {"Qepc1:BrwTRA", Action::Start},                                  // 53
    {"Qepcc:BrwCUE", Action::Start},                                  // 54
    {"Qepc0:BrwCPC", Action::Start},                                  // 55
    {"Qepc1:WinRegCOI", Action::Start},                               // 56
    {"Qepcc:BrwCUPC", Action::Start},                                 // 57
    {"Qepc1:BrwAAT", Action::Start},                                  // 58
    {"ZUBC4:BrwIFC", Action::Start},                                  // 59
    {"Qepc0:BrwPRO", Action::Start},                                  // 60
    {"Qepc1:BrwCLA", Action::Start},                                  // 61
    {"Qepc1:BrwFUN", Action::Start},                                  // 62
    {"Qepc1:BrwGSA", Action::Start},                                  // 63
    {"Qepc1:BrwDCT", Action::Start},                                  // 64
    {"Qepc0:BrwCIU", Action::Start},                                  // 65
    {"Qepc0:BrwZON", Action::Start},                                  // 66
    {"Vhcsg:BrwVSV", Action::Start},                                  // 67
    {"Vhcsg:BrwBAT", Action::Start},                                  // 68
    {"Adm010", Action::Start},                                        // 69
    {"Adm070", Action::Start},                                        // 70
    {"Vhcsg:BrwARH", Action::Start},                                  // 71
    {"Qepc1:SlcARTf", Action::Start},                                 // 72
    {"Qepc1:BrwPORC", Action::Start},                                 // 73
    {"Qepc1:SlcPORC", Action::Start},                                 // 74
    {"Qepc1:SlcARTPORC", Action::Start},                              // 75
};

// Kept apart from the table above because the search covers just the table it is given: a help
// name looked up among the inventory rows is not found, and the reverse. Two of these rows open
// something, while GenAyuda has an action of its own because building the help makes the menu wait
// until it ends.
constexpr LaunchEntry kHelpTable[] = {
    {"Yog:BrwTHY", Action::StartHelp},
    {"Yog:TreeAyuda", Action::StartHelp},
    {"Yog:GenAyuda", Action::BuildHelp},
};

}  // namespace

// The span refers to an array with static storage, so it and the pointers FindEntry takes from it
// stay valid for the whole run. Plain Start is the rule in this table; the exceptions are row 1
// (warehouse choice), row 8 (external program) and row 20 (filtered start), and a caller has to
// handle those actions separately.
std::span<const LaunchEntry> LaunchTable() { return kTable; }
// Has the same lifetime as LaunchTable's span; no row here carries plain Start.
std::span<const LaunchEntry> HelpTable() { return kHelpTable; }

// Searches from the first row and stops at the first match, so if a name stood twice the later row
// would have no effect. Looking up "Yog:GenAyuda" in the help table passes two rows and returns
// the third, with BuildHelp; in the inventory table the same name is compared with all 75 rows and
// gives null. The result points into the caller's table and must not outlive it.
const LaunchEntry* FindEntry(std::span<const LaunchEntry> table, std::string_view name) {
  for (const auto& entry : table) {
    // Nodes store their procedure in upper case while the rows are in mixed case, so the match
    // rests on SameName; a plain == would miss nearly every row.
    if (SameName(name, entry.name)) return &entry;
  }
  // Null is an ordinary answer, for a name with no row or an empty table, and the caller must test
  // for it before reading the action.
  return nullptr;
}

// Changes letter case alone and looks nothing up, so a name without a row is converted as well.
// The part before the colon is kept: "Qepc1:BrwART" becomes "QEPC1:BRWART". The result is a new
// string that does not depend on the table or on `name`.
std::string ExportedName(std::string_view name) { return Upper(name); }

}  // namespace kw::launch
