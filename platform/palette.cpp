/*
 * Maps the layouts' Colour values to QColor and writes one colour into chosen roles of a widget's
 * palette.
 */
#include "platform/palette.h"

#include <QApplication>
#include <QWidget>

namespace ui::detail {

QColor to_qcolor(Colour colour) {
  switch (colour.kind) {
    case Colour::Kind::Rgb:
      return QColor::fromRgb(static_cast<QRgb>(colour.rgb));
    case Colour::Kind::ButtonFace:
      // System colours are read from the application palette at the time of the call, and later
      // changes to it do not follow.
      return QApplication::palette().color(QPalette::Button);
    case Colour::Kind::WindowText:
      return QApplication::palette().color(QPalette::WindowText);
    case Colour::Kind::None:
      break;
  }
  // Kind::None gives a default, invalid QColor.
  return {};
}

void set_palette_colour(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles,
                        Colour colour) {
  // The palette is changed on a copy, then set back as a whole.
  QPalette palette = widget->palette();
  for (const auto role : roles) palette.setColor(role, to_qcolor(colour));
  widget->setPalette(palette);
}

}  // namespace ui::detail
