#pragma once
// The face a window really draws with, for a face its layout names: Debian's IPA
// Gothic faces stand in for the Windows Gothic faces.
#include <QFontInfo>
#include <QWidget>
#include <QString>
#include <string_view>

namespace ui::testing {

inline QString drawn_face(std::string_view layout_face) {
  if (layout_face == "ＭＳ Ｐゴシック") return QStringLiteral("IPAPGothic");
  if (layout_face == "ＭＳ ゴシック") return QStringLiteral("IPAGothic");
  return QString::fromUtf8(layout_face.data(), static_cast<qsizetype>(layout_face.size()));
}

inline QString drawn_face(const QWidget& widget) { return QFontInfo(widget.font()).family(); }

}  // namespace ui::testing
