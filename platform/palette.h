#pragma once
// The layouts' colours in a widget's palette.
#include <QColor>
#include <QPalette>
#include <initializer_list>

#include "platform/look.h"

class QWidget;

namespace ui::detail {

QColor to_qcolor(Colour colour);

// Gives `colour` to each of `roles` in the widget's own palette.
void set_palette_colour(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles,
                        Colour colour);

}  // namespace ui::detail
