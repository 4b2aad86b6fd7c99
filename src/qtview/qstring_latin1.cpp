/*
 * Converts by explicit length, so the view needs no terminator and a null byte inside a text
 * crosses as well.
 */
#include "qtview/qstring_latin1.hpp"

#include <QByteArray>

namespace kw::qtview {

QString FromLatin1(std::string_view latin1) {
  return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
}

std::string ToLatin1(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace kw::qtview
