#include "module/module_frame.hpp"

#include <atomic>
#include <memory>

#include "menu/module_services.hpp"
#include "usercontext/siblings.hpp"

namespace kw::module {
namespace {

struct ModuleObjects {
  TranslatorClass translator;
  FuzzyClass fuzzy;
  ErrorClass errors;
  INIClass ini;
};

// Owned by the load: ModuleStart hands them over here, ModuleEnd takes them back into a
// unique_ptr. An atomic plain pointer, so that readers on any thread take it without a
// lock, and no static destructor can free them before the unload hook has run.
std::atomic<ModuleObjects*> gObjects{nullptr};
std::atomic<bool> gInitDone{false};
std::atomic<bool> gKillDone{false};
int gThreadHooks = 0;

// When a process ends with exit(), its main thread's thread-locals are destroyed before
// the library's unload hook runs; the hook must then leave this thread's status alone.
// A plain flag has no destructor, so it can still be read at that point.
thread_local bool tErrorStatusGone = false;
struct ErrorStatusSlot {
  std::unique_ptr<ErrorStatusClass> status;
  ~ErrorStatusSlot() {
    status.reset();
    tErrorStatusGone = true;
  }
};
thread_local ErrorStatusSlot tErrorStatus;

void ReleaseErrorStatus() {
  if (!tErrorStatusGone) tErrorStatus.status.reset();
}

}  // namespace

const std::array<std::string_view, 350> kFileLabels = {
    "EXLS", "DFR",  "ACC",  "ADMA", "ETA",  "CPVA", "CPVP", "ACT",  "FCTI", "MSPE", "FCT",  "CUAD", "MSPA", "CUAC",
    "WAD",  "ART",  "CDH",  "PROT", "CDJ",  "CCJ",  "CAI",  "BDG",  "ARTL", "AXEB", "CESC", "HVA",  "CCC",  "ITT",
    "ACU",  "AGC",  "AGF",  "RED",  "NDCI", "RIS",  "AHE",  "AJE",  "APE",  "CNVR", "AMA",  "APT",  "AUL",  "ASCP",
    "ASE",  "ASO",  "AXE",  "CCH",  "CVR",  "CAD",  "CCS",  "CCO",  "CCU",  "CDT",  "CEP",  "CES",  "CTZ",  "CIGH",
    "CIGD", "CIG",  "CMP",  "CNV",  "CNM",  "CPC",  "CPR",  "CCOV", "CPS",  "CSS",  "EPT",  "PCD",  "CPV",  "HAB",
    "DCT",  "DEE",  "EDCT", "CTZC", "CUA",  "CTZI", "CUGH", "DFRP", "DES",  "CUG",  "CUEX", "CUEF", "DNH",  "DOE",
    "DFRI", "VEP",  "ECSC", "DTE",  "EBE",  "DGE",  "EHC",  "ESR",  "EMB",  "EMP",  "SOL",  "EMR",  "DTUP", "ENF",
    "ECG",  "CDG",  "EBM",  "DGC",  "EQC",  "ENC",  "EDX",  "EXL",  "TET",  "EHCU", "CURN", "EMPH", "EOHV", "EHCV",
    "EMPM", "EMPT", "EPR",  "EMPB", "RMU",  "EMPC", "ESRC", "EMMP", "OFX",  "FEM",  "EMPU", "EMX",  "EMD",  "EMPV",
    "EDG",  "EPRX", "ARTP", "HEVP", "ARTX", "HEVE", "EPX",  "CHA",  "FPF",  "PMR",  "CEVO", "CEVP", "EXC",  "CEVV",
    "FCTA", "FAIJ", "EMPF", "FAF",  "FACJ", "HSL",  "CVRV", "CPTV", "CUE",  "MCH",  "HEPA", "MCP",  "HEPD", "CUI",
    "HEVM", "TRC",  "SAC",  "CUZ",  "PLT",  "INC",  "PLX",  "INE",  "HOE",  "SPEP", "HMT",  "SPVX", "HMP",  "HIN",
    "HEVV", "HEVX", "HCD",  "GSAP", "GSA",  "LIB",  "HOEX", "LQD",  "LQE",  "EHA",  "OID",  "INS",  "IND",  "ASOL",
    "MSI",  "MVA",  "MTRA", "MTB",  "SPE",  "MAQX", "MSP",  "CDTX", "CDTP", "NGP",  "MAQP", "MAT",  "MAQA", "MAQ",
    "MAI",  "LIV",  "JFP",  "NOM",  "NTU",  "NVN",  "NVP",  "OFI",  "MSPG", "OSA",  "MVFP", "PMTG", "MAM",  "EMM",
    "VHC",  "NPS",  "NAC",  "EOH",  "OHAC", "POHA", "POHC", "OHAV", "OIDI", "RDC",  "MVM",  "MVI",  "MVF",  "PUC",
    "CUR",  "PMQ",  "PPD",  "POL",  "PIN",  "OCPI", "PDP",  "PCU",  "PCRR", "PFEV", "CURR", "OCPC", "OCP",  "NRP",
    "NOC",  "NDCH", "NDC",  "PGD",  "HCU",  "SNV",  "NVS",  "PCR",  "HLB",  "PTU",  "PRO",  "ORD",  "OHA",  "REE",
    "AFD",  "GRF",  "TJE",  "PFE",  "PGC",  "PMAC", "PMAP", "PMAV", "PORP", "PSLF", "PSLC", "PORE", "PORA", "PORC",
    "PMOR", "RSI",  "PMO",  "PGH",  "CSL",  "PSL",  "ECS",  "PLM",  "SUC",  "SER",  "ESV",  "ESS",  "ESE",  "RFP",
    "HEV",  "RFPC", "EXLC", "TNM",  "PUCR", "SSL",  "RFM",  "VAC",  "IDD",  "RMR",  "RQUI", "SACX", "RQUZ", "RQU",
    "SAI",  "RMRI", "SCE",  "TCO",  "SAIL", "TCT",  "TCU",  "TCJ",  "CPT",  "HCC",  "HCM",  "PSLE", "TMA",  "TIN",
    "INER", "INEX", "TRA",  "TPZ",  "TPE",  "TRR",  "TMB",  "SPL",  "SPV",  "DTS",  "DTX",  "DTR",  "TMBC", "UTJ",
    "USJ",  "UOP",  "TRCP", "UOM",  "TUJ",  "TTR",  "CIM",  "INA",  "AEP",  "CFT",  "STP",  "VACL", "VACT", "VCT",
    "CST",  "ACS",  "TPP",  "CBS",  "SPEV", "EMV",  "VSV",  "VSVV", "ATP",  "ACF",  "DLC",  "DLE",  "DRS",  "EBB",
};

ErrorStatusClass& ModuleErrorStatus() {
  if (!tErrorStatus.status) tErrorStatus.status = std::make_unique<ErrorStatusClass>();
  return *tErrorStatus.status;
}

void ThreadStart() { ModuleErrorStatus(); }

void ThreadEnd() { ReleaseErrorStatus(); }

void ModuleStart() {
  if (gObjects.load(std::memory_order_acquire) != nullptr) return;  // loaded once per process
  auto objects = std::make_unique<ModuleObjects>();
  objects->errors.Init(&ModuleErrorStatus());
  objects->ini.Init("kwomd.INI", 0, 0);
  menu::SetCurrentIniFile(&objects->ini);
  menu::SetCurrentErrorHandler(&objects->errors);
  objects->translator.Init();
  objects->fuzzy.Init();
  objects->fuzzy.SetOption(1, 1);
  objects->fuzzy.SetOption(2, 0);
  menu::SetModuleTranslator(&objects->translator);
  gObjects.store(objects.release(), std::memory_order_release);
  gThreadHooks = threads::AddThreadHooks(&ThreadStart, &ThreadEnd);
}

void ModuleEnd() {
  threads::RemoveThreadHooks(gThreadHooks);
  std::unique_ptr<ModuleObjects> objects(gObjects.exchange(nullptr, std::memory_order_acq_rel));
  if (!objects) return;
  objects->fuzzy.Kill();
  objects->translator.Kill();
  objects->ini.Kill();
  menu::SetCurrentIniFile(nullptr);
  menu::SetCurrentErrorHandler(nullptr);
  menu::SetModuleTranslator(nullptr);
  objects.reset();  // the error handler goes before the status it reports to
  ReleaseErrorStatus();
}

ErrorClass* ModuleErrorHandler() {
  auto* o = gObjects.load(std::memory_order_acquire);
  return o ? &o->errors : nullptr;
}

INIClass* ModuleIniFile() {
  auto* o = gObjects.load(std::memory_order_acquire);
  return o ? &o->ini : nullptr;
}

FuzzyClass* ModuleFuzzyMatch() {
  auto* o = gObjects.load(std::memory_order_acquire);
  return o ? &o->fuzzy : nullptr;
}

}  // namespace kw::module

namespace KWOMD {

void INIT(kw::ErrorClass* errors, kw::INIClass* ini) {
  using namespace kw;
  // Set before any other step: a second call, even one that comes while this one still
  // runs, does nothing.
  if (module::gInitDone.exchange(true)) return;
  if (errors != nullptr) menu::SetCurrentErrorHandler(errors);
  if (ini != nullptr) menu::SetCurrentIniFile(ini);
  auto& outside = usercontext::Outside();
  for (const auto label : module::kFileLabels) outside.Access(label).SetErrors(menu::CurrentErrorHandler());
  for (const auto sibling : usercontext::SiblingOrder()) outside.Init(sibling, errors, ini);
}

void KILL() {
  using namespace kw;
  if (module::gKillDone.exchange(true)) return;
  auto& outside = usercontext::Outside();
  for (const auto sibling : usercontext::SiblingOrder()) outside.Kill(sibling);
}

}  // namespace KWOMD
