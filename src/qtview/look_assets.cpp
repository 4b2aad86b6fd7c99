#include "qtview/look_assets.hpp"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "qtview/qstring_latin1.hpp"

namespace kw::qtview {
namespace {

// A cursor file's hot spot, as its first image's directory entry gives it (where an
// icon file keeps its planes and bit count); (0, 0) for a file that is no cursor file.
QPoint HotSpotOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {0, 0};
  const QByteArray head = file.read(6 + 16);  // the directory, then its first entry
  if (head.size() < 6 + 16) return {0, 0};
  const auto u16 = [&](int at) {
    return static_cast<int>(static_cast<uchar>(head[at]) | static_cast<uchar>(head[at + 1]) << 8);
  };
  if (u16(0) != 0 || u16(2) != 2 || u16(4) < 1) return {0, 0};
  return {u16(6 + 4), u16(6 + 6)};
}

// A one-image icon or cursor file with a 32-bit BGRA bitmap (as the ones we ship),
// read here rather than by Qt's ICO plugin, which Qt would have to look up and load
// before a window's first frame. Null for any other form: Qt's readers take those.
QImage ReadBgraIconFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  const auto size = static_cast<std::size_t>(bytes.size());
  const auto u16 = [&](std::size_t at) { return at + 2 <= size ? std::uint32_t(data[at] | data[at + 1] << 8) : 0u; };
  const auto u32 = [&](std::size_t at) { return at + 4 <= size ? u16(at) | u16(at + 2) << 16 : 0u; };
  constexpr std::size_t kDirectory = 6;  // reserved, type (1 icon, 2 cursor), count
  constexpr std::size_t kHeader = 40;    // the bitmap's info header
  if (u16(0) != 0 || (u16(2) != 1 && u16(2) != 2) || u16(4) != 1) return {};
  const std::size_t offset = u32(kDirectory + 12);
  const std::uint32_t width = u32(offset + 4);
  const std::uint32_t height = u32(offset + 8) / 2;  // the colour bitmap, then the mask
  if (u32(offset) != kHeader || u16(offset + 12) != 1 || u16(offset + 14) != 32 || u32(offset + 16) != 0 ||
      width == 0 || width > 256 || height == 0 || height > 256 || offset + kHeader + 4 * width * height > size) {
    return {};
  }
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
  const uchar* pixels = data + offset + kHeader;
  bool alpha = false;
  for (std::uint32_t y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(height - 1 - y)));  // rows bottom up
    for (std::uint32_t x = 0; x < width; ++x) {
      const uchar* p = pixels + 4 * (y * width + x);
      line[x] = qRgba(p[2], p[1], p[0], p[3]);
      alpha = alpha || p[3] != 0;
    }
  }
  return alpha ? image : QImage();  // without alpha the mask would decide: Qt's reader does that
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

// The family a face is drawn in: the face itself when the system has it, else the first
// of its substitutes that the system has. Qt comes to the same family from a missing face,
// but only after working out the system's fallbacks for the missing one (a sort of every
// installed font, for each style asked for), three times over for the menu's window
// before its first frame.
QString InstalledFamily(const QString& face) {
  if (QFontDatabase::hasFamily(face)) return face;
  const QStringList substitutes = QFont::substitutes(face);
  const auto installed = std::find_if(substitutes.begin(), substitutes.end(),
                                      [](const QString& family) { return QFontDatabase::hasFamily(family); });
  return installed == substitutes.end() ? face : *installed;
}

}  // namespace

void InstallFontSubstitutions() {
  static const bool done = [] {
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    return true;
  }();
  (void)done;
}

QFont FontOf(const FontDesc& desc, const QFont& fallback) {
  QFont font = fallback;
  if (!desc.face.empty()) font.setFamily(InstalledFamily(FromLatin1(desc.face)));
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
  QIcon icon;
  if (const QImage image = ReadBgraIconFile(path); !image.isNull()) {
    icon = QIcon(QPixmap::fromImage(image));
  } else if (QFile::exists(path)) {
    icon = QIcon(path);
  }
  return read.emplace(std::string(file), icon).first->second;
}

QCursor CursorNamed(std::string_view file) {
  if (file.empty()) return QCursor(Qt::ArrowCursor);
  auto& read = Read().cursors;
  if (const auto it = read.find(file); it != read.end()) return it->second;
  const QString name = FromLatin1(file);
  const QString path = QStringLiteral(":/kwomd/") + name;
  const QImage image = ReadBgraIconFile(path);
  const QPixmap pixmap = image.isNull() ? QPixmap(path) : QPixmap::fromImage(image);
  QCursor cursor(Qt::PointingHandCursor);
  if (!pixmap.isNull()) {
    const QPoint hot = HotSpotOf(path);
    cursor = QCursor(pixmap, hot.x(), hot.y());
  }
  return read.emplace(std::string(file), cursor).first->second;
}

QColor ColourOf(Colour colour) {
  if (colour < 0) return {};
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace kw::qtview
