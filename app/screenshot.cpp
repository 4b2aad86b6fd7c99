#include "screenshot.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "host_window.hpp"
#include "qtview/view_hub.hpp"
#include "qtview/window_view.hpp"
#include "runtime/threads.hpp"

namespace kw::demo {
namespace {

// Writes the image as PNG to `path`, named byte for byte (a QString name would have to be
// valid UTF-8).
bool SavePng(const QImage& image, const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return false;
  QFile file;
  if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  return image.save(&file, "PNG") && file.flush();
}

}  // namespace

void ScreenshotWhenSettled(QCoreApplication& app, const kw::qtview::ViewHub& hub, HostWindow& host, std::string path,
                           int& result) {
  // Render the menu once its thread has settled and every change it sent is shown.
  // `settled` counts the polls in a row that found the menu settled.
  auto* poll = new QTimer(&app);
  QObject::connect(poll, &QTimer::timeout, &app, [&hub, &host, &result, path, poll, settled = 0]() mutable {
    qtview::WindowView* view = hub.Latest();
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
    if (!SavePng(image, path)) {
      std::fprintf(stderr, "inventarios: %s: cannot write the screenshot\n", path.c_str());
      result = 1;
    }
    host.CloseMenu();
    QCoreApplication::exit(result);
  });
  poll->start(50);
  QTimer::singleShot(std::chrono::seconds(20), &app, [&host, &result] {
    std::fprintf(stderr, "inventarios: the menu did not open in time\n");
    result = 1;
    host.CloseMenu();
    QCoreApplication::exit(result);
  });
}

}  // namespace kw::demo
