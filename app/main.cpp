// inventarios: the demo host of the menu module. Thread 1 runs the Qt event loop and the
// frame window; the menu runs on a thread of its own; the stand-in siblings come from
// the profile.
//
//   inventarios [--profile FILE] [--screenshot FILE.png]
// Without --profile it uses the demo profile installed in share/kwomd.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo_siblings.hpp"
#include "gui_desk.hpp"
#include "host_window.hpp"
#include "kwomd/kwomd.h"
#include "profile.hpp"
#include "qtview/fonts.hpp"
#include "qtview/view_hub.hpp"
#include "qtview/window_view.hpp"
#include "runtime/framework_classes.hpp"
#include "runtime/threads.hpp"
#include "usercontext/siblings.hpp"

namespace {

constexpr int kUsageError = 2;

struct Options {
  std::string profile;
  std::string screenshot;
};

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--profile" || arg == "--screenshot") && i + 1 < argc) {
      (arg == "--profile" ? options.profile : options.screenshot) = argv[++i];
    } else if (arg.rfind("--profile=", 0) == 0) {
      options.profile = arg.substr(10);
    } else if (arg.rfind("--screenshot=", 0) == 0) {
      options.screenshot = arg.substr(13);
    } else {
      error = "unknown argument: " + arg + " (usage: inventarios [--profile FILE] [--screenshot FILE.png])";
      return false;
    }
  }
  return true;
}

// The external program is run by name from PATH; its directory goes first.
void PutProgramOnPath(const kw::demo::Profile& profile, const std::filesystem::path& profilePath) {
  std::filesystem::path dir;
  if (!profile.externalProgram.empty()) {
    std::filesystem::path program(profile.externalProgram);
    if (program.is_relative()) program = profilePath.parent_path() / program;
    dir = program.parent_path();
  } else {
    dir = QCoreApplication::applicationDirPath().toStdString();
  }
  const char* old = std::getenv("PATH");
  std::string path = dir.string();
  if (old && *old) path += ":" + std::string(old);
  setenv("PATH", path.c_str(), 1);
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
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "inventarios: %s\n", error.c_str());
    return kUsageError;
  }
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

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("inventarios"));
  QApplication::setQuitOnLastWindowClosed(false);
  kw::qtview::InstallFontSubstitutions();
  PutProgramOnPath(*profile, std::filesystem::absolute(options.profile));

  const bool screenshot = !options.screenshot.empty();
  kw::qtview::ViewHub hub;
  hub.Install();
  kw::demo::GuiDesk desk(screenshot);
  kw::demo::ApplyGlobals(*profile);
  kw::demo::DemoSiblings siblings(*profile, std::filesystem::absolute(options.profile), desk);
  kw::usercontext::InstallSiblings(&siblings);

  kw::ErrorClass errors;
  kw::INIClass ini;
  KWOMD_INIT(&errors, &ini);

  kw::demo::HostWindow host;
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
      if (++settled < 3) return;
      poll->stop();
      const QImage image = view->grab().toImage();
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
  kw::usercontext::InstallSiblings(nullptr);
  return result;
}
