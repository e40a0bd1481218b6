// Labels, buttons and what all components share. The edit lives in edit.cpp.
#include "platform/controls.h"

#include <QFontMetrics>
#include <QPalette>

#include "platform/guard.h"
#include "platform/palette.h"
#include "platform/text.h"

namespace ui {

namespace {

Qt::Alignment to_qt(Alignment alignment) {
  switch (alignment) {
    case Alignment::Right:
      return Qt::AlignRight | Qt::AlignTop;
    case Alignment::Centre:
      return Qt::AlignHCenter | Qt::AlignTop;
    case Alignment::Left:
      break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace

void set_bounds(QWidget* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
  // A label's first bounds are its layout's: the size its layout text was given.
  if (auto* label = qobject_cast<Label*>(control); label != nullptr && !label->laid_out_) {
    label->laid_out_ = true;
    label->layout_text_ = label->text_;
    label->layout_size_ = QSize(width, height);
  }
}

void set_description(QWidget* control, std::string_view description) {
  control->setAccessibleDescription(from_utf8(description));
}

void set_tab_stop(QWidget* control, bool tab_stop) {
  control->setFocusPolicy(tab_stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void set_font(QWidget* control, const Font& font) {
  const std::string_view face = installed_face(font.face);
  QFont qfont(QStringList{from_utf8(face)});
  qfont.setPixelSize(font.pixel_height);
  qfont.setBold(font.bold);
  if (qobject_cast<Edit*>(control) != nullptr && font.face == kPGothic) {
    // The proportional substitute draws its digits at 0.63 em, wider than the
    // layouts' face, so a six-digit card number would scroll out of its 100-pixel
    // field. An edit in that face draws its letters narrower, to 0.55 em digits.
    // Narrower glyphs, not tighter spacing: with less space the ink of the last
    // digit reached past the cursor, which then cut into it at every display scale.
    const int digit = QFontMetrics(qfont).horizontalAdvance(QLatin1Char('0'));
    const int pitch = (font.pixel_height * 11 + 10) / 20;
    if (digit > pitch) qfont.setStretch(100 * pitch / digit);
  }
  control->setFont(qfont);
  if (auto* label = qobject_cast<Label*>(control)) {
    label->set_font_colour(font.colour);
  } else if (font.colour.kind != Colour::Kind::None) {
    detail::set_palette_colour(
        control, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, font.colour);
  }
}

// ---- Label

Label::Label(QWidget* owner, const char* name) : QLabel(owner) {
  setObjectName(QString::fromUtf8(name));
  // Plain text: "&" and "<" show as they are.
  setTextFormat(Qt::PlainText);
  setAlignment(to_qt(alignment_));
  setAutoFillBackground(false);
}

std::string Label::text() const { return text_; }

void Label::set_text(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  setText(detail::to_qstring(text));
  if (auto_size_) fit_to_text();
}

void Label::set_auto_size(bool on) { auto_size_ = on; }

void Label::set_alignment(Alignment alignment) {
  alignment_ = alignment;
  setAlignment(to_qt(alignment));
}

// A palette change is a third of what a business-mode keystroke costs, and most
// writes of a verdict's colours repeat the colour it has.
void Label::set_colour(Colour background) {
  if (background_applied_ && background == background_) return;
  background_applied_ = true;
  background_ = background;
  if (background.kind == Colour::Kind::None) {
    setAutoFillBackground(false);
    return;
  }
  detail::set_palette_colour(this, {QPalette::Window}, background);
  setAutoFillBackground(true);
}

Colour Label::colour() const { return background_; }

void Label::set_font_colour(Colour colour) {
  if (font_colour_applied_ && colour == font_colour_) return;
  font_colour_applied_ = true;
  font_colour_ = colour;
  detail::set_palette_colour(this, {QPalette::WindowText}, colour);
}

Colour Label::font_colour() const { return font_colour_; }

void Label::set_font_bold(bool bold) {
  QFont bolder = font();
  bolder.setBold(bold);
  setFont(bolder);
  if (auto_size_ && laid_out_) fit_to_text();
}

bool Label::font_bold() const { return font().bold(); }

void Label::fit_to_text() {
  QSize size = layout_size_;
  // The layout's sizes are its texts measured in the face it was drawn with. The
  // substitute face measures them otherwise; so the layout's own text keeps the
  // layout's size, and a look switched there and back is the layout's again.
  if (!laid_out_ || text_ != layout_text_) {
    const QFontMetrics metrics(font());
    const QString shown = QLabel::text();
    // An empty label keeps the height of a line and the width of a blank.
    size = QSize(metrics.horizontalAdvance(shown.isEmpty() ? QStringLiteral(" ") : shown),
                 metrics.height());
  }
  const int left = alignment_ == Alignment::Right ? x() + QLabel::width() - size.width() : x();
  setGeometry(left, y(), size.width(), size.height());
}

// ---- Button

Button::Button(QWidget* owner, const char* name) : QPushButton(owner) {
  setObjectName(QString::fromUtf8(name));
  setAutoDefault(false);
  setDefault(false);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (OnClick) detail::guard_event(OnClick);
  });
}

std::string Button::caption() const { return caption_; }

void Button::set_caption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  setText(detail::to_qstring(caption));
}

void Button::set_acts_after_failed_exit(bool acts) { acts_after_failed_exit_ = acts; }

}  // namespace ui
