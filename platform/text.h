#pragma once
// The program's texts in Qt's terms: the windows' CP932 byte strings and the
// layer's UTF-8 literals, to and from Qt's UTF-16.
#include <QString>
#include <string>
#include <string_view>

namespace ui {

QString from_utf8(std::string_view utf8);

namespace detail {
QString to_qstring(const std::string& cp932);
std::string cp932_from_qstring(const QString& text);
}  // namespace detail

}  // namespace ui
