#include "launch/launch_table.hpp"

#include <array>
#include <string>

#include "runtime/latin1.hpp"

namespace kw::launch {
namespace {

constexpr std::string_view kNames[] = {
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

constexpr std::size_t kFilteredEntry = 20;  // "Qepc1:SlcAATg"
constexpr std::size_t kProgramEntry = 8;    // "?ProcesamientoSolicitudesdeSalidas"

constexpr auto MakeTable() {
  std::array<LaunchEntry, std::size(kNames)> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i].name = kNames[i];
    table[i].action = i + 1 == kFilteredEntry ? Action::StartFiltered
                      : i + 1 == kProgramEntry ? Action::ExternalProgram
                                               : Action::Start;
  }
  return table;
}

constexpr auto kTable = MakeTable();

}  // namespace

std::span<const LaunchEntry> LaunchTable() { return kTable; }

std::string ExportedName(std::string_view name) { return Upper(name); }

}  // namespace kw::launch
