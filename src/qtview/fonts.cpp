#include "qtview/fonts.hpp"

#include <QColor>
#include <QFile>
#include <QPixmap>

#include "qtview/qstring_latin1.hpp"

namespace kw::qtview {
namespace {

// Hot spots of the cursors we ship, where the file's own header is not read.
QPoint HotSpotOf(const QString& file) {
  if (file.compare(QStringLiteral("mano.cur"), Qt::CaseInsensitive) == 0) return {13, 3};
  return {0, 0};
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
  const QString path = QStringLiteral(":/kwomd/") + FromLatin1(file);
  if (!QFile::exists(path)) return {};
  return QIcon(path);
}

QCursor CursorNamed(std::string_view file) {
  if (file.empty()) return QCursor(Qt::ArrowCursor);
  const QString name = FromLatin1(file);
  QPixmap pixmap(QStringLiteral(":/kwomd/") + name);
  if (pixmap.isNull()) return QCursor(Qt::PointingHandCursor);
  const QPoint hot = HotSpotOf(name);
  return QCursor(pixmap, hot.x(), hot.y());
}

QColor ColourOf(Colour colour) {
  if (colour < 0) return {};
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace kw::qtview
