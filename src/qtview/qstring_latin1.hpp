// Texts cross between the module (Latin-1, one byte per character) and Qt (QString) here
// and nowhere else, in the view and in the demo alike. A character that Latin-1 cannot
// hold becomes "?" on the way back.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kw::qtview {

QString FromLatin1(std::string_view latin1);
std::string ToLatin1(const QString& text);

}  // namespace kw::qtview
