// inventarios: the demo host of the menu module. Thread 1 runs the Qt event loop and the
// frame window; the menu runs on a thread of its own; the stand-in siblings come from
// the profile.
//
//   inventarios [--profile FILE] [--screenshot FILE.png] [--trace FILE] [--help] [--version]
// Without --profile it uses the demo profile installed in share/kwomd. The profile is
// only read: the user's security definitions go to the user's configuration folder, the
// help index to the cache folder.
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "demo/demo_siblings.hpp"
#include "demo/profile.hpp"
#include "demo/recent_file.hpp"
#include "demo/user_data.hpp"
#include "gui_desk.hpp"
#include "host_options.hpp"
#include "host_window.hpp"
#include "kwomd/kwomd.h"
#include "kwomd/version.h"
#include "no_display.hpp"
#include "program_file.hpp"
#include "qtview/look_assets.hpp"
#include "qtview/view_hub.hpp"
#include "qtview/window_view.hpp"
#include "runtime/external_program.hpp"
#include "runtime/framework_classes.hpp"
#include "runtime/probe.hpp"
#include "runtime/threads.hpp"
#include "screenshot.hpp"
#include "start_threads.hpp"
#include "trace/trace_output.hpp"
#include "trace/tracer.hpp"
#include "usercontext/globals.hpp"
#include "usercontext/recording_siblings.hpp"
#include "usercontext/shared_text.hpp"
#include "usercontext/siblings.hpp"
#include "usercontext/stand_in_input.hpp"
#include "withheld_wiring.hpp"

namespace {

constexpr int kUsageError = 2;
constexpr int kNoDisplay = 1;

void WaitForProcedures(const kw::demo::DemoSiblings& siblings) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (const auto t : siblings.RunningProcedures()) {
    while (!kw::threads::WaitEnded(t, std::chrono::milliseconds(20)) && std::chrono::steady_clock::now() < deadline) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  kw::threads::AdoptMainThread();

  kw::demo::Options options;
  if (const auto done = kw::demo::ParseOptions(argc, argv, options)) return *done;
  const bool screenshot = !options.screenshot.empty();
  if (options.profile.empty()) {
    // Installed, the demo profile lies in share/kwomd beside the program's bin/.
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto installed = self.parent_path().parent_path() / "share" / "kwomd" / "demo-profile.json";
    if (ec || !std::filesystem::exists(installed, ec)) {
      std::fprintf(stderr, "inventarios: no profile given (--profile FILE)\n");
      return kUsageError;
    }
    options.profile = installed.string();
  }
  auto profile = kw::demo::LoadProfile(options.profile);
  if (!profile) {
    std::fprintf(stderr, "inventarios: %s\n", profile.Error().c_str());
    return kUsageError;
  }

  // The trace goes out line by line, so that a reader sees each event as it happens. One
  // that can no longer be written (its reader gone, a full disk) is said once and stops;
  // the demo goes on.
  std::unique_ptr<kw::trace::TraceOutput> traceFile;
  if (!options.trace.empty()) {
    auto opened = kw::trace::TraceOutput::Open(options.trace);
    if (!opened) {
      std::fprintf(stderr, "inventarios: %s: cannot write the trace: %s\n", options.trace.c_str(),
                   opened.Error().c_str());
      return kUsageError;
    }
    traceFile = std::move(*opened);
    traceFile->OnFailure([name = options.trace](int failure) {
      std::fprintf(stderr, "inventarios: %s: the trace cannot be written (%s); tracing stops\n", name.c_str(),
                   std::strerror(failure));
    });
  }

  if (kw::demo::NoDisplay()) {
    if (!screenshot) {
      std::fprintf(stderr,
                   "inventarios: no display (DISPLAY is not set or not reachable); "
                   "run it under X or Wayland, or use --screenshot FILE\n");
      return kNoDisplay;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);  // a screenshot needs no screen
  }
  QApplication::setApplicationName(QStringLiteral("inventarios"));
  QApplication::setApplicationVersion(QStringLiteral(KWOMD_VERSION_STRING));
  kw::demo::WatchQtThreads();
  QApplication app(argc, argv);
  for (const auto& refused : {kw::demo::RefusedQtThread(), kw::demo::RefusedDBusThread()}) {
    if (refused.empty()) continue;
    std::fprintf(stderr, "inventarios: %s\n", refused.c_str());
    return kw::demo::kThreadRefused;
  }
  const kw::demo::UserData userData = kw::demo::OpenUserData(kw::demo::UserEnvironment::Current(),
                                                             std::filesystem::path(options.profile).filename().string(),
                                                             !screenshot);  // a screenshot saves nothing
  if (!userData.configRefusal.empty()) std::fprintf(stderr, "inventarios: %s\n", userData.configRefusal.c_str());
  for (const auto& note : userData.notes) std::fprintf(stderr, "inventarios: %s\n", note.c_str());
  // The security definitions the user saved before replace the profile's.
  if (!userData.savedProfile.empty()) {
    const auto read = kw::demo::ReadPrivateFile(userData.savedProfile, kw::usercontext::kInputLimit);
    if (read.outcome == kw::demo::ReadOutcome::kRefused) {
      std::fprintf(stderr, "inventarios: %s (the profile's security definitions are used)\n", read.why.c_str());
    } else if (read.outcome == kw::demo::ReadOutcome::kRead) {
      if (const auto saved = kw::demo::ParseProfile(read.bytes, userData.savedProfile.string())) {
        profile->answers.scc = saved->answers.scc;
      } else {
        std::fprintf(stderr, "inventarios: %s (the profile's security definitions are used)\n", saved.Error().c_str());
      }
    }
  }
  QApplication::setQuitOnLastWindowClosed(false);
  kw::qtview::InstallFontSubstitutions();

  kw::qtview::ViewHub hub;
  hub.Install();
  // What the module really started (a procedure, the external program) is what the quick
  // search lists among the recent, not every leaf the user accepted.
  const auto started = [&hub](kw::ThreadNumber caller) {
    // Through the hub's own inbox, whose lock hands the call over visibly to the thread
    // checker too (a queued invokeMethod's hand-over is not visible to it).
    hub.Inbox().Post([&hub, caller] { hub.ProcedureStarted(caller); });
  };
  kw::demo::UseProgramFile(*profile, std::filesystem::absolute(options.profile), started);
  kw::demo::GuiDesk desk(screenshot);
  desk.SetNodeHint([&hub] {
    for (kw::qtview::WindowView* view : hub.Views()) {
      if (!view->LastAcceptedLeaf().empty()) return view->LastAcceptedLeaf();
    }
    return std::string();
  });
  kw::demo::ApplyGlobals(*profile);
  // The quick search lists first what this user started last (not for a screenshot).
  if (!screenshot && !userData.configFolder.empty()) {
    const auto user = profile->globals.find(std::string(QOR::USUARIO.Name()));
    const std::string* userName = user == profile->globals.end() ? nullptr : std::get_if<std::string>(&user->second);
    const auto recentFile = kw::demo::RecentFileFor(userData.configFolder, userName ? *userName : std::string());
    auto recent = kw::demo::LoadRecent(recentFile);
    if (!recent) {
      std::fprintf(stderr, "inventarios: %s\n", recent.Error().c_str());
      recent = std::vector<std::string>{};
    }
    hub.SetRecent(std::move(*recent), [recentFile](const std::vector<std::string>& list) {
      if (const auto saved = kw::demo::SaveRecent(recentFile, list); !saved) {
        std::fprintf(stderr, "inventarios: %s\n", saved.Error().c_str());
      }
    });
  }
  kw::demo::DemoSiblings siblings(*profile, userData.savedProfile, desk);
  siblings.OnStarted(started);

  // Traced, the siblings answer through kwomd-scenario's recording layer, so that the
  // trace holds what the runner's holds: every outside call and start, the module's
  // writes to the globals (not the stand-ins' nor their procedures'), and the return of
  // KWOMD:TREEAPP; the host's own notifications and the questions of its explanations
  // (ExplainForTheHost, which the layer does not record) are not the module's and are
  // left out.
  kw::ErrorClass errors;
  kw::INIClass ini;
  kw::usercontext::RecordingSiblings recorded(siblings);
  std::unique_ptr<kw::trace::Tracer> tracer;
  if (traceFile) {
    tracer = std::make_unique<kw::trace::Tracer>(*traceFile, &errors, &ini);
    tracer->HideNotifications({kw::demo::kMenuEnded, kw::demo::kProcedureEnded});
    recorded.SetListener([&tracer](const kw::usercontext::Call& call) { tracer->Called(call); });
    kw::usercontext::SetGlobalWriteHook([&tracer, &siblings](std::string_view name, std::string_view value) {
      const auto procedures = siblings.RunningProcedures();
      if (std::find(procedures.begin(), procedures.end(), kw::threads::Current()) != procedures.end()) return;
      tracer->GlobalWritten(name, value);
    });
    kw::SetProbe(tracer.get());
  }
  kw::usercontext::InstallSiblings(tracer ? static_cast<kw::usercontext::Siblings*>(&recorded) : &siblings);
  KWOMD_INIT(&errors, &ini);

  kw::demo::HostWindow host;
  kw::demo::OfferWithheldNames(host, hub, profile->showWithheldNames);
  if (tracer) host.OnMenuReturned([&tracer] { tracer->Returned(kw::GlobalResponse()); });
  QObject::connect(&hub, &kw::qtview::ViewHub::ViewVisibility, &host,
                   [&host](kw::qtview::WindowView* view, bool visible, bool minimised) {
                     host.MenuWindowChanged(view->Thread(), visible, minimised);
                   });
  QObject::connect(&host, &kw::demo::HostWindow::QuickSearchWanted, &hub, [&hub, &host](int thread) {
    for (kw::qtview::WindowView* view : hub.Views()) {
      if (view->Thread() != thread) continue;
      // A menu the module hid comes back through its own thread, then searches.
      const bool hidden = !view->isVisible();
      view->OpenQuickSearchWhenShown();
      if (hidden) host.ShowMenuAgain();
    }
  });
  kw::threads::Queue().SetWakeup([&host] { host.Post([&host] { host.Drain(); }); });

  int result = 0;
  if (screenshot) {
    kw::demo::ScreenshotWhenSettled(app, hub, host, options.screenshot, result);
  } else {
    host.show();
  }
  if (!host.OpenMenu()) {
    std::fprintf(stderr,
                 "inventarios: the menu's thread could not start (the system refused a new thread: too many "
                 "threads or processes for this user)\n");
    result = kw::demo::kThreadRefused;
  } else if (const auto refused = kw::demo::RefusedQtThread(); !refused.empty()) {
    std::fprintf(stderr, "inventarios: %s\n", refused.c_str());
    result = kw::demo::kThreadRefused;
  }
  // Qt starts some of its threads only once the loop runs.
  QTimer::singleShot(0, &app, [&result] {
    if (const auto refused = kw::demo::RefusedQtThread(); !refused.empty() && result == 0) {
      std::fprintf(stderr, "inventarios: %s\n", refused.c_str());
      result = kw::demo::kThreadRefused;
      QCoreApplication::exit(result);
    }
    kw::demo::EndQtThreadWatch();
  });
  // Closing the frame window ends the program; its closeEvent has closed the menu.
  struct QuitOnClose final : QObject {
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Close && event->isAccepted()) {
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
      }
      return false;
    }
  };
  host.installEventFilter(new QuitOnClose(&host));
  if (result == 0) {
    const int loop = app.exec();
    if (result == 0) result = loop;
  }

  host.CloseMenu();
  desk.Release();
  WaitForProcedures(siblings);
  kw::threads::Queue().SetWakeup(nullptr);
  KWOMD_KILL();
  kw::SetProgramRunner(nullptr);
  kw::usercontext::InstallSiblings(nullptr);
  kw::usercontext::SetGlobalWriteHook({});
  kw::SetProbe(nullptr);
  return result;
}
