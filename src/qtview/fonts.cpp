#include "qtview/fonts.hpp"

#include <QColor>
#include <QFile>
#include <QCoreApplication>
#include <QPixmap>
#include <QPointer>
#include <map>
#include <string>

#include "qtview/qstring_latin1.hpp"

namespace kw::qtview {
namespace {

// Hot spots of the cursors we ship, where the file's own header is not read.
QPoint HotSpotOf(const QString& file) {
  if (file.compare(QStringLiteral("mano.cur"), Qt::CaseInsensitive) == 0) return {13, 3};
  return {0, 0};
}

// The icons and cursors read so far; they go with the application object, before Qt does.
struct ReadOnce final : QObject {
  std::map<std::string, QIcon, std::less<>> icons;
  std::map<std::string, QCursor, std::less<>> cursors;
};
ReadOnce& Read() {
  static QPointer<ReadOnce> read;
  if (!read) {
    read = new ReadOnce;
    read->setParent(QCoreApplication::instance());
  }
  return *read;
}

}  // namespace

void InstallFontSubstitutions() {
  static const bool done = [] {
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                           QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    return true;
  }();
  (void)done;
}

QFont FontOf(const FontDesc& desc, const QFont& fallback) {
  QFont font = fallback;
  if (!desc.face.empty()) font.setFamily(FromLatin1(desc.face));
  if (desc.points > 0) font.setPointSize(desc.points);
  font.setBold(desc.bold);
  return font;
}

QIcon IconNamed(std::string_view file) {
  if (file.empty()) return {};
  // Read once: the icon then keeps the pixmaps it has drawn at each size for every window.
  auto& read = Read().icons;
  if (const auto it = read.find(file); it != read.end()) return it->second;
  const QString path = QStringLiteral(":/kwomd/") + FromLatin1(file);
  QIcon icon = QFile::exists(path) ? QIcon(path) : QIcon();
  return read.emplace(std::string(file), icon).first->second;
}

QCursor CursorNamed(std::string_view file) {
  if (file.empty()) return QCursor(Qt::ArrowCursor);
  auto& read = Read().cursors;
  if (const auto it = read.find(file); it != read.end()) return it->second;
  const QString name = FromLatin1(file);
  QPixmap pixmap(QStringLiteral(":/kwomd/") + name);
  QCursor cursor(Qt::PointingHandCursor);
  if (!pixmap.isNull()) {
    const QPoint hot = HotSpotOf(name);
    cursor = QCursor(pixmap, hot.x(), hot.y());
  }
  return read.emplace(std::string(file), cursor).first->second;
}

QColor ColourOf(Colour colour) {
  if (colour < 0) return {};
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace kw::qtview
