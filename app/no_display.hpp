// Whether Qt's platform would find no display to open windows on, asked before Qt is
// started so that a program can say so in one line instead of Qt aborting. A platform
// chosen through QT_QPA_PLATFORM other than X11 or Wayland (offscreen, vnc, ...) needs
// none. Shared by the demo and the stand-in Tavirox, which links nothing of the project.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace kw::demo {

inline bool NoDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string chosen = platform ? platform : "";
  if (!chosen.empty() && chosen.rfind("xcb", 0) != 0 && chosen.rfind("wayland", 0) != 0) return false;
  if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) return false;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return true;
  // A local display ":N" or ":N.S" is there when its socket is.
  const std::string name = display;
  if (name.front() != ':') return false;
  const std::string number =
      name.substr(1, name.find('.') == std::string::npos ? std::string::npos : name.find('.') - 1);
  std::error_code ec;
  return !std::filesystem::exists("/tmp/.X11-unix/X" + number, ec);
}

}  // namespace kw::demo
