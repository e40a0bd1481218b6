#include "platform/application.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QStyle>
#include <QStyleFactory>

#include "platform/look.h"
#include "platform/messages.h"

namespace ui {

namespace {

QString from_utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void init_application(QApplication& app) {
  QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
  // No display name: Qt would append it to every window title ("当選番号登録 — Tavelorin"),
  // and the captions of the layouts are to stand as they are.
  QGuiApplication::setDesktopFileName(QStringLiteral("tavelorin"));
  // The layouts name Windows faces; Debian's IPA Gothic faces have the same roles.
  QFont::insertSubstitution(from_utf8(kPGothic), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(from_utf8(kGothic), QStringLiteral("IPAGothic"));
  // Installed, the icon theme has it; the program may also carry it itself.
  QIcon icon = QIcon::fromTheme(QStringLiteral("tavelorin"));
  if (icon.isNull() && QFile::exists(QStringLiteral(":/icons/tavelorin.png"))) {
    icon = QIcon(QStringLiteral(":/icons/tavelorin.png"));
  }
  if (!icon.isNull()) app.setWindowIcon(icon);
  // One look on every desktop, the colours included.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
  }
}

}  // namespace ui
