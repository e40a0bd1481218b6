/*
 * Converts between Qt's UTF-16 and the program's UTF-8 and CP932 byte strings; CP932 always goes
 * by way of UTF-8.
 */
#include "platform/text.h"

#include "runtime/cp932.h"

namespace ui {

QString from_utf8(std::string_view utf8) {
  // The explicit size converts exactly the view's bytes, which need not end in a null.
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

namespace detail {

QString to_qstring(const std::string& cp932) {
  return QString::fromStdString(tavelorin::utf8_from_cp932(cp932));
}

std::string cp932_from_qstring(const QString& text) {
  return tavelorin::cp932_from_utf8(text.toStdString());
}

}  // namespace detail

}  // namespace ui
