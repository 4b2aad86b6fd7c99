// Tavirox: the demo's stand-in for the external program. It receives one argument, the
// user's context in fixed places (user 8, password 8, step 1, group 4, company 2,
// application 12, then the warehouse), and shows what it received. The password is
// never shown: its place shows asterisks.
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <string>

namespace {

QString Part(const std::string& line, std::size_t from, std::size_t width) {
  if (from >= line.size()) return {};
  return QString::fromUtf8(line.substr(from, width)).trimmed();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string line = argc > 1 ? argv[1] : "";

  QWidget window;
  window.setWindowTitle(QStringLiteral("Tavirox"));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("<b>Tavirox</b> recibió:")));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Usuario:"), new QLabel(Part(line, 0, 8)));
  form->addRow(QStringLiteral("Contraseña:"),
               new QLabel(line.size() > 8 ? QStringLiteral("********") : QString()));
  form->addRow(QStringLiteral("Paso:"), new QLabel(Part(line, 16, 1)));
  form->addRow(QStringLiteral("Grupo:"), new QLabel(Part(line, 17, 4)));
  form->addRow(QStringLiteral("Compañía:"), new QLabel(Part(line, 21, 2)));
  form->addRow(QStringLiteral("Aplicación:"), new QLabel(Part(line, 23, 12)));
  form->addRow(QStringLiteral("Bodega:"), new QLabel(line.size() > 35 ? QString::fromUtf8(line.substr(35)) : QString()));
  layout->addLayout(form);
  auto* close = new QPushButton(QStringLiteral("Cerrar"));
  QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
  layout->addWidget(close);
  window.show();
  return app.exec();
}
