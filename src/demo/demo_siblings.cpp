/*
 * Answers the menu's calls from one Profile held in memory and starts procedures on threads of
 * their own. The plain lookups read the answers under mutex_. Calls that wait for the user work on
 * a copy from CurrentProfile and talk to the Desk with the mutex free, so other threads still get
 * their answers meanwhile. Start and the threads it launches share running_, which
 * RunningProcedures reports.
 */
#include "demo/demo_siblings.hpp"

#include <cstdio>
#include <cstdlib>

#include "demo/user_data.hpp"
#include "runtime/event.hpp"
#include "runtime/latin1.hpp"
#include "usercontext/global_names.hpp"
#include "usercontext/globals.hpp"

namespace kw::demo {
namespace {

// Compared with a name that has been through UpperClipped, so it must stay in upper case and
// without trailing blanks to match.
constexpr std::string_view kWarehouseSelector = "QEPC1:WINSLCBDG";

// Converts to UTF-8 first and escapes afterwards. Bytes of a multi-byte character are all 0x80 or
// above, so none is mistaken for one of the four escaped ASCII characters.
std::string Html(std::string_view latin1) {
  std::string out;
  for (const char c : Utf8FromLatin1(latin1)) {
    // clang-format off
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
    // clang-format on
  }
  return out;
}

}  // namespace

void ApplyGlobals(const Profile& profile) {
  for (const auto& [name, value] : profile.globals) usercontext::SetGlobal(name, value);
}

std::string HelpIndexHtml(std::string_view title, const usercontext::NodeQueue& nodes) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Html(title) +
                    "</title>\n<style>body{font-family:sans-serif} p{margin:2px 0}</style>\n</head>\n<body>\n<h1>" +
                    Html(title) + "</h1>\n";
  for (std::int32_t i = 1; i <= nodes.Records(); ++i) {
    const auto& node = nodes.At(i);
    // The sign of LEVEL is dropped and anything below 1 counts as 1: LEVEL -3 gives depth 3 and a
    // margin of 4em, LEVEL 0 gives depth 1 and no margin.
    const int depth = std::max(1, std::abs(node.LEVEL));
    out += "<p style=\"margin-left:" + std::to_string((depth - 1) * 2) + "em\">" + Html(node.TEXTO.Clipped());
    // IsBlank is tested first because front() on an empty text is undefined. A procedure beginning
    // with '?' is left out, though its node's text is still listed.
    if (!node.PROCEDIMIENTO.IsBlank() && node.PROCEDIMIENTO.Clipped().front() != '?') {
      out += " <small>(" + Html(node.PROCEDIMIENTO.Clipped()) + ")</small>";
    }
    out += "</p>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

DemoSiblings::DemoSiblings(Profile profile, std::filesystem::path profilePath, Desk& desk)
    : profile_(std::move(profile)), profilePath_(std::move(profilePath)), desk_(desk) {}

// Does not wait for started procedures. Their threads use this object's mutex, Desk and running_,
// so the object and the Desk must outlive them.
DemoSiblings::~DemoSiblings() = default;

Profile DemoSiblings::CurrentProfile() const {
  std::lock_guard lock(mutex_);
  return profile_;
}

std::vector<ThreadNumber> DemoSiblings::RunningProcedures() const {
  std::lock_guard lock(mutex_);
  return {running_.begin(), running_.end()};
}

std::filesystem::path DemoSiblings::LastHelpIndex() const {
  std::lock_guard lock(mutex_);
  return lastHelp_;
}

void DemoSiblings::Init(usercontext::Sibling, ErrorClass*, INIClass*) {}
void DemoSiblings::Kill(usercontext::Sibling) {}

// Makes one FileManager per calling thread and label, on first use. Entries are never erased and
// the map holds pointers, so the returned reference stays valid while this object lives.
FileManager& DemoSiblings::Access(std::string_view label) {
  std::lock_guard lock(mutex_);
  auto& slot = managers_[{threads::Current(), std::string(label)}];
  if (!slot) slot = std::make_unique<FileManager>();
  return *slot;
}

// Only the procedure decides. It is looked up in upper case and clipped, so the keys of
// verifyByProcedure must be in that form; one not listed gets verifyDefault.
std::uint8_t DemoSiblings::O_VERIFI(std::string_view, std::string_view, std::string_view procedure) {
  std::lock_guard lock(mutex_);
  const auto it = profile_.answers.verifyByProcedure.find(UpperClipped(procedure));
  return it != profile_.answers.verifyByProcedure.end() ? it->second : profile_.answers.verifyDefault;
}

std::string DemoSiblings::LEERSPR(std::string_view, std::string_view) {
  std::lock_guard lock(mutex_);
  return profile_.answers.spr;
}

// The control's name is clipped but, unlike the procedure in O_VERIFI, keeps its case. A control
// without a code answers with an empty text.
std::string DemoSiblings::LEERSCC(std::string_view, std::string_view, std::string_view control, std::string_view,
                                  std::optional<std::uint8_t>) {
  std::lock_guard lock(mutex_);
  const auto it = profile_.answers.scc.find(std::string(Clip(control)));
  return it == profile_.answers.scc.end() ? std::string() : it->second;
}

void DemoSiblings::O_TRAERTF(std::string_view, std::string_view, std::string_view, std::string_view) {}

void DemoSiblings::QOR045(usercontext::ControlQueue& controls, usercontext::FieldQueue&) {
  std::vector<std::string> names;
  for (std::int32_t i = 1; i <= controls.Records(); ++i) names.emplace_back(controls.At(i).NOMBRECONTROL.Clipped());
  // A private copy: the edit can last as long as the user likes, and a cancelled or unsaved one
  // leaves profile_ as it was.
  Profile changed = CurrentProfile();
  auto codes = desk_.EditControlRights(names, changed.answers.scc);
  if (!codes) return;
  for (const auto& name : names) {
    const auto it = codes->find(name);
    // At most two characters of a code are kept, so "ABC" is stored as "AB". A blank or absent
    // code removes the control's entry; controls that were not in the queue keep theirs.
    const std::string code = it == codes->end() ? std::string() : std::string(Clip(it->second.substr(0, 2)));
    if (code.empty())
      changed.answers.scc.erase(name);
    else
      changed.answers.scc[name] = code;
  }
  if (profilePath_.empty()) {
    desk_.Tell("Seguridad", "No se pudo guardar la seguridad:|" +
                                Latin1FromUtf8("no hay una carpeta de configuración privada para ella"));
    return;
  }
  const auto saved = SavePrivateFile(profilePath_, ProfileToJson(changed));
  if (!saved) {
    desk_.Tell("Seguridad", "No se pudo guardar la seguridad:|" + Latin1FromUtf8(saved.error));
    return;
  }
  if (!saved.note.empty()) std::fprintf(stderr, "inventarios: %s\n", saved.note.c_str());
  {
    // Reached only after the save succeeded, so memory never holds rights that failed to reach the
    // disk. Only scc was edited, so only scc is copied back.
    std::lock_guard lock(mutex_);
    profile_.answers.scc = changed.answers.scc;
  }
  desk_.Tell("Seguridad", Latin1FromUtf8("Seguridad guardada. Se aplica la próxima vez que se abra el menú."));
}

std::string DemoSiblings::LEERVSV(std::string_view, std::optional<std::uint8_t>, std::optional<std::string_view>,
                                  std::optional<std::string_view>, std::optional<std::string_view>,
                                  std::optional<std::string_view>, std::optional<std::string_view>) {
  std::lock_guard lock(mutex_);
  return profile_.answers.vsv;
}

void DemoSiblings::GENAYUDA(std::string_view, std::string_view title, usercontext::NodeQueue& nodes) {
  const std::string page = HelpIndexHtml(title, nodes);
  const auto dir = OpenCacheFolder(UserEnvironment::Current());
  if (!dir.Usable()) {
    desk_.Tell("Ayuda", Latin1FromUtf8("No se pudo escribir el índice de ayuda: ") +
                            Latin1FromUtf8(dir.refusal.empty() ? "no hay una carpeta privada para él" : dir.refusal));
    return;
  }
  const auto file = dir.path / "indice-ayuda.html";
  const auto saved = SavePrivateFile(file, page);
  if (!saved) {
    desk_.Tell("Ayuda", "No se pudo escribir el " + Latin1FromUtf8("índice de ayuda: ") + Latin1FromUtf8(saved.error));
    return;
  }
  if (!saved.note.empty()) std::fprintf(stderr, "inventarios: %s\n", saved.note.c_str());
  {
    std::lock_guard lock(mutex_);
    // Set after the write succeeded, so a failed index leaves LastHelpIndex at the previous one.
    // The file name is fixed: each new index replaces the last.
    lastHelp_ = file;
  }
  desk_.Tell("Ayuda", Latin1FromUtf8("Índice de ayuda escrito en|") + Latin1FromUtf8(file.string()));
}

void DemoSiblings::ChooseWarehouse() {
  const auto profile = CurrentProfile();
  const auto current = GLO::BODEGA.Clipped();
  if (auto code = desk_.ChooseWarehouse(profile.warehouses, current)) GLO::BODEGA.Set(*code);
}

void DemoSiblings::WINSLCBDG() { ChooseWarehouse(); }

ThreadNumber DemoSiblings::Start(std::string_view name, std::size_t stackSize, std::optional<std::string> argument) {
  const std::string exported = UpperClipped(name);
  {
    std::lock_guard lock(mutex_);
    // A name listed in startFails reports 0, the same answer as a thread that could not be
    // started.
    if (profile_.answers.startFails.count(exported) != 0) return 0;
  }
  // Read here because inside the lambda Current() is the new thread, while ShowAgain has to go to
  // the one that called Start.
  const ThreadNumber caller = threads::Current();
  // Held until the new thread is on the list, so its end cannot come before its start.
  std::unique_lock lock(mutex_);
  // The lambda owns copies of the name and the caller's number, since it may run after Start has
  // returned and the view in `name` is gone.
  const ThreadNumber started = threads::Start(
      [this, exported, caller](const std::optional<std::string>& arg) {
        const ThreadNumber self = threads::Current();
        if (exported == kWarehouseSelector) {
          ChooseWarehouse();
        } else {
          desk_.RunProcedure(exported, self, arg);
        }
        // A menu that hid itself for this procedure comes back, and the host hears of it.
        static_cast<void>(threads::Post(caller, PostedEvent{EventCode::ShowAgain}));
        threads::Notify(kProcedureEnded, kHostThread, self);
        // Waits here while Start still holds the mutex. Otherwise a very short procedure would
        // erase its number before the insert, and the list would show it as running for good.
        std::lock_guard done(mutex_);
        running_.erase(self);
      },
      stackSize, std::move(argument));
  if (started == 0) return 0;
  running_.insert(started);
  // Released before the callback: mutex_ is not recursive, so a listener calling RunningProcedures
  // would otherwise lock it twice on the same thread.
  lock.unlock();
  if (started_) started_(caller);
  return started;
}

}  // namespace kw::demo
