#pragma once
// The face a window really draws with, for a face its layout names: Debian's IPA
// Gothic faces stand in for the Windows Gothic faces.
#include <QFontInfo>
#include <QString>
#include <QWidget>
#include <string_view>

#include "platform/text.h"

namespace ui::testing {

inline QString drawn_face(std::string_view layout_face) {
  if (layout_face == "ＭＳ Ｐゴシック") return QStringLiteral("IPAPGothic");
  if (layout_face == "ＭＳ ゴシック") return QStringLiteral("IPAGothic");
  return from_utf8(layout_face);
}

inline QString drawn_face(const QWidget& widget) { return QFontInfo(widget.font()).family(); }

}  // namespace ui::testing
