// The baseline of the demo's start-up: a plain Qt program that shows a window of plain
// Qt widgets laid out as the demo's first window is (its controls, their places, fonts
// and texts, the tree's rows with the same branches open), read from the file the probe
// wrote on the demo's first run, and nothing more.
//   kwomd_plain_tree --layout FILE
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <string>

#include "plain_window.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::string path;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--layout") == 0 && i + 1 < argc) path = argv[++i];
  }
  kw::bench::WindowLayout layout;
  if (path.empty() || !kw::bench::ReadLayout(path, layout)) {
    std::fprintf(stderr, "usage: kwomd_plain_tree --layout FILE (a window the first-paint probe wrote)\n");
    return 2;
  }
  kw::bench::PlainWindow window(layout);
  window.Refill(layout.rows);
  window.Window()->show();
  return QApplication::exec();
}
