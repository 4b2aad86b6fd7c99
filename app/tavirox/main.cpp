// Tavirox: the demo's stand-in for the external program. It receives one argument, the
// user's context in fixed places counted in characters (user 8, password 8, step 1,
// group 4, company 2, application 12, then the warehouse), and shows what it received.
// The argument is UTF-8, as the module runs every program on Linux: it is split by
// characters, never by bytes, so that "MUÑOZ" leaves every later field in its place.
// The password is never shown: its place shows asterisks.
//
// The argument is only ever the user's context: nothing of it reaches Qt's own option
// parsing (a user named "-style=A" is a user name): the only options are a lone --help,
// -h, --version or -V, which no context line can be, since its fixed places are longer.
// With no display it says so in one line and exits 1. When TAVIROX_REPORT names a file, it writes the fields it shows
// there, one "Label: value" a line in UTF-8, and exits without waiting for the user.
#include <QApplication>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kwomd/version.h"
#include "no_display.hpp"

namespace {

struct Field {
  const char* label;  // UTF-8
  qsizetype from;     // in characters
  qsizetype width;    // -1: to the end
  bool secret = false;
};

constexpr Field kFields[] = {
    {"Usuario", 0, 8},   {"Contraseña", 8, 8, true}, {"Paso", 16, 1},    {"Grupo", 17, 4},
    {"Compañía", 21, 2}, {"Aplicación", 23, 12},     {"Bodega", 35, -1},
};

QString Part(const QString& line, const Field& field) {
  if (field.from >= line.size()) return {};
  const QString part = line.mid(field.from, field.width).trimmed();
  if (field.secret) return part.isEmpty() ? QString() : QString(8, QLatin1Char('*'));
  return part;
}

constexpr const char* kHelp = R"(Usage: Tavirox CONTEXT
The demo's stand-in for the external program the menu starts: shows the user's context
it received in one argument, in fixed places counted in characters (user 8, password 8,
step 1, group 4, company 2, application 12, then the warehouse). The password is never
shown: its place shows asterisks.

Options:
  -h, --help                show this help and exit
  -V, --version             show the version and exit

Environment:
  TAVIROX_REPORT  a file to write the fields to, one "Label: value" a line in UTF-8,
                  instead of showing a window

Exit status:
  0  the window was closed, or the report written
  1  no display to show the window on, or the report cannot be written
  2  not one argument
)";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
    std::printf("Tavirox %s\n", KWOMD_VERSION_STRING);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "Tavirox: expected one argument, the user's context (see --help)\n");
    return 2;
  }
  const QString line = QString::fromUtf8(argv[1]);
  if (kw::demo::NoDisplay()) {
    std::fprintf(stderr, "Tavirox: no display (DISPLAY is not set or not reachable)\n");
    return 1;
  }
  // Qt sees the program's name only.
  int qtArgc = 1;
  char name[] = "Tavirox";
  char* qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);

  QWidget window;
  window.setWindowTitle(QStringLiteral("Tavirox"));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("<b>Tavirox</b> recibió:")));
  auto* form = new QFormLayout;
  QString report;
  for (const Field& f : kFields) {
    const QString label = QString::fromUtf8(f.label);
    auto* value = new QLabel(Part(line, f));
    value->setTextFormat(Qt::PlainText);
    value->setAccessibleName(label);
    form->addRow(label + QLatin1Char(':'), value);
    report += label + QStringLiteral(": ") + value->text() + QLatin1Char('\n');
  }
  layout->addLayout(form);
  auto* close = new QPushButton(QStringLiteral("Cerrar"));
  QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
  layout->addWidget(close);

  if (const char* path = std::getenv("TAVIROX_REPORT"); path && *path) {
    QFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(report.toUtf8()) < 0) {
      std::fprintf(stderr, "Tavirox: %s: cannot write the report\n", path);
      return 1;
    }
    return 0;
  }
  window.show();
  return app.exec();
}
