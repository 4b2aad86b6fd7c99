// inventarios: the demo host of the menu module. Thread 1 runs the Qt event loop and the
// frame window; the menu runs on a thread of its own; the stand-in siblings come from
// the profile.
//
//   inventarios [--profile FILE] [--screenshot FILE.png] [--help] [--version]
// Without --profile it uses the demo profile installed in share/kwomd. The profile is
// only read: the user's security definitions go to the user's configuration folder, the
// help index to the cache folder.
#include <sys/stat.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "demo_siblings.hpp"
#include "gui_desk.hpp"
#include "host_window.hpp"
#include "kwomd/kwomd.h"
#include "no_display.hpp"
#include "profile.hpp"
#include "recent_file.hpp"
#include "runtime/probe.hpp"
#include "tracer.hpp"
#include "qtview/fonts.hpp"
#include "qtview/view_hub.hpp"
#include "qtview/window_view.hpp"
#include "runtime/external_program.hpp"
#include "runtime/framework_classes.hpp"
#include "runtime/threads.hpp"
#include "usercontext/globals.hpp"
#include "usercontext/siblings.hpp"

namespace {

constexpr int kUsageError = 2;
constexpr int kNoDisplay = 1;

struct Options {
  std::string profile;
  std::string screenshot;
  std::string trace;
};

// Parses the options; returns the exit status when the program ends here (help, version,
// a usage error), else nothing. Needs no QCoreApplication, so that it runs before Qt
// looks for a display.
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "The demo host of the menu module KWOMD: opens the menu of the Sistema de Inventarios\n"
      "with stand-in modules that answer from a profile."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
  const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("version")},
                                   QStringLiteral("Shows the version."));
  const QCommandLineOption profile(
      QStringLiteral("profile"),
      QStringLiteral("Reads the user's context and the stand-ins' answers from FILE (JSON); without it, the "
                     "demo profile installed with the program."),
      QStringLiteral("FILE"));
  const QCommandLineOption screenshot(
      QStringLiteral("screenshot"),
      QStringLiteral("Renders the opened menu window to FILE (PNG) and exits; with no display, offscreen."),
      QStringLiteral("FILE"));
  const QCommandLineOption trace(
      QStringLiteral("trace"),
      QStringLiteral("Writes what crosses the menu module's edge to FILE as it happens: the properties, "
                     "selections, events, message boxes, notifications and programs the run-time handles "
                     "for it, one JSON object a line, texts in UTF-8 (as kwomd-scenario's trace)."),
      QStringLiteral("FILE"));
  parser.addOptions({help, version, profile, screenshot, trace});
  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "inventarios: %s (see --help)\n", parser.errorText().toLocal8Bit().constData());
    return kUsageError;
  }
  if (parser.isSet(help)) {
    // Without an application object the parser cannot know the program's name.
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), QStringLiteral("inventarios"));
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (parser.isSet(version)) {
    std::printf("inventarios %s\n", KWOMD_VERSION);
    return 0;
  }
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "inventarios: unexpected argument: %s (see --help)\n",
                 parser.positionalArguments().front().toLocal8Bit().constData());
    return kUsageError;
  }
  options.profile = parser.value(profile).toLocal8Bit().toStdString();
  options.screenshot = parser.value(screenshot).toLocal8Bit().toStdString();
  options.trace = parser.value(trace).toLocal8Bit().toStdString();
  return std::nullopt;
}

// Where the user's own data lives: the security definitions are saved with a copy of
// the profile in the user's configuration folder (made 0700: the copy holds the
// password). The help index goes to the cache folder (the siblings' own choice).
struct UserData {
  std::filesystem::path savedProfile;
};

UserData UserDataPaths(const std::filesystem::path& profilePath, bool create) {
  UserData paths;
  const std::filesystem::path config =
      QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
  std::error_code ec;
  if (create && !std::filesystem::exists(config, ec)) {
    std::filesystem::create_directories(config, ec);
    ::chmod(config.c_str(), 0700);
  }
  paths.savedProfile = config / profilePath.filename();
  return paths;
}

// The external program is the file the profile names (relative to the profile's folder),
// or the stand-in Tavirox installed with this program; it is run as that file, whatever PATH holds.
// `started` hears each run that started, on the caller's thread.
void UseProgramFile(const kw::demo::Profile& profile, const std::filesystem::path& profilePath,
                    std::function<void(kw::ThreadNumber caller)> started) {
  std::filesystem::path program;
  if (!profile.externalProgram.empty()) {
    program = profile.externalProgram;
    if (program.is_relative()) program = profilePath.parent_path() / program;
  } else {
    // Installed, the stand-in lies in libexec/kwomd; in the build tree beside the host.
    const std::filesystem::path self = QCoreApplication::applicationDirPath().toStdString();
    const auto libexec = self.parent_path() / "libexec" / "kwomd";
    std::error_code ec;
    program = (std::filesystem::exists(libexec / "Tavirox", ec) ? libexec : self) / "Tavirox";
  }
  kw::SetProgramRunner([program, started = std::move(started)](std::string_view line) {
    const bool ran = kw::SpawnProgram(line, program);
    if (ran && started) started(kw::threads::Current());
    return ran;
  });
}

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

  Options options;
  if (const auto done = ParseOptions(argc, argv, options)) return *done;
  const bool screenshot = !options.screenshot.empty();
  std::string error;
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
  auto profile = kw::demo::LoadProfile(options.profile, error);
  if (!profile) {
    std::fprintf(stderr, "inventarios: %s\n", error.c_str());
    return kUsageError;
  }

  // The trace goes out line by line, so that a reader sees each event as it happens.
  // The stream is made only when asked for: the first stream sets up the C++ locales,
  // which a start without a trace does not need before the menu shows.
  std::unique_ptr<std::ofstream> traceFile;
  if (!options.trace.empty()) {
    traceFile = std::make_unique<std::ofstream>(options.trace, std::ios::binary | std::ios::trunc);
    if (!*traceFile) {
      std::fprintf(stderr, "inventarios: %s: cannot write the trace\n", options.trace.c_str());
      return kUsageError;
    }
    *traceFile << std::unitbuf;
  }

  if (kw::demo::NoDisplay()) {
    if (!screenshot) {
      std::fprintf(stderr, "inventarios: no display (DISPLAY is not set or not reachable); "
                           "run it under X or Wayland, or use --screenshot FILE\n");
      return kNoDisplay;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);  // a screenshot needs no screen
  }
  QApplication::setApplicationName(QStringLiteral("inventarios"));
  QApplication::setApplicationVersion(QStringLiteral(KWOMD_VERSION));
  QApplication app(argc, argv);
  const UserData userData = UserDataPaths(options.profile, !screenshot);  // a screenshot saves nothing
  // The security definitions the user saved before replace the profile's.
  if (std::error_code ec; std::filesystem::exists(userData.savedProfile, ec)) {
    std::string savedError;
    if (const auto saved = kw::demo::LoadProfile(userData.savedProfile, savedError)) {
      profile->answers.scc = saved->answers.scc;
    } else {
      std::fprintf(stderr, "inventarios: %s (the profile's security definitions are used)\n", savedError.c_str());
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
  UseProgramFile(*profile, std::filesystem::absolute(options.profile), started);
  kw::demo::GuiDesk desk(screenshot);
  desk.SetNodeHint([&hub] {
    for (kw::qtview::WindowView* view : hub.Views()) {
      if (!view->LastAcceptedLeaf().empty()) return view->LastAcceptedLeaf();
    }
    return std::string();
  });
  kw::demo::ApplyGlobals(*profile);
  // The quick search lists first what this user started last (not for a screenshot).
  if (!screenshot) {
    const auto user = profile->globals.find(std::string(QOR::USUARIO.Name()));
    const std::string* userName = user == profile->globals.end() ? nullptr : std::get_if<std::string>(&user->second);
    const auto recentFile =
        kw::demo::RecentFileFor(userData.savedProfile.parent_path(), userName ? *userName : std::string());
    std::string warning;
    auto recent = kw::demo::LoadRecent(recentFile, warning);
    if (!warning.empty()) std::fprintf(stderr, "inventarios: %s\n", warning.c_str());
    hub.SetRecent(std::move(recent), [recentFile](const std::vector<std::string>& list) {
      std::string failure;
      if (!kw::demo::SaveRecent(recentFile, list, failure)) std::fprintf(stderr, "inventarios: %s\n", failure.c_str());
    });
  }
  kw::demo::DemoSiblings siblings(*profile, userData.savedProfile, desk);
  siblings.OnStarted(started);
  kw::usercontext::InstallSiblings(&siblings);

  kw::ErrorClass errors;
  kw::INIClass ini;
  std::unique_ptr<kw::scenario::Tracer> tracer;
  if (traceFile) {
    tracer = std::make_unique<kw::scenario::Tracer>(*traceFile, &errors, &ini);
    kw::SetProbe(tracer.get());
  }
  KWOMD_INIT(&errors, &ini);

  kw::demo::HostWindow host;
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
  kw::threads::Queue().SetWakeup([&host] {
    host.Post([&host] { host.Drain(); });
  });

  int result = 0;
  int settled = 0;  // polls in a row that found the menu settled
  if (screenshot) {
    // Render the menu once its thread has settled and every change it sent is shown.
    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, &app, [&, poll] {
      kw::qtview::WindowView* view = hub.Latest();
      if (!view || !kw::threads::WaitIdle(host.MenuThread(), std::chrono::milliseconds(0))) {
        settled = 0;
        return;
      }
      // On a real display the window manager frames the window first; the picture is
      // then taken from the screen, frame and all, as the user sees it.
      const bool onScreen = QGuiApplication::platformName() == QLatin1String("xcb") && view->isVisible();
      if (++settled < (onScreen ? 20 : 3)) return;
      poll->stop();
      QImage image;
      if (onScreen) {
        const QRect frame = view->frameGeometry();
        image = view->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
      } else {
        image = view->grab().toImage();
      }
      if (!image.save(QString::fromStdString(options.screenshot), "PNG")) {
        std::fprintf(stderr, "inventarios: %s: cannot write the screenshot\n", options.screenshot.c_str());
        result = 1;
      }
      host.CloseMenu();
      QCoreApplication::exit(result);
    });
    poll->start(50);
    QTimer::singleShot(std::chrono::seconds(20), &app, [&] {
      std::fprintf(stderr, "inventarios: the menu did not open in time\n");
      result = 1;
      host.CloseMenu();
      QCoreApplication::exit(result);
    });
  } else {
    host.show();
  }
  host.OpenMenu();
  // Closing the frame window ends the program; its closeEvent has closed the menu.
  struct QuitOnClose final : QObject {
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Close && event->isAccepted()) {
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
      }
      return false;
    }
  };
  host.installEventFilter(new QuitOnClose(&host));
  const int loop = app.exec();
  if (result == 0) result = loop;

  host.CloseMenu();
  desk.Release();
  WaitForProcedures(siblings);
  kw::threads::Queue().SetWakeup(nullptr);
  KWOMD_KILL();
  kw::SetProgramRunner(nullptr);
  kw::usercontext::InstallSiblings(nullptr);
  kw::SetProbe(nullptr);
  return result;
}
