#include "platform/application.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/look.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace ui {

namespace {

// Qt's messages while the display is being opened, passed on once it is open.
struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};
std::vector<HeldMessage> held_messages;
QtMessageHandler handler_before_start = nullptr;

const char* environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

void hold_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    held_messages.push_back({type, context.category != nullptr ? context.category : "", text});
    return;
  }
  // Opening the display is the one thing that fails fatally this early. What
  // Qt said on the way (its plugin list) explains nothing to a user.
  std::fprintf(stderr,
               "tavelorin: no graphical display could be opened (DISPLAY=\"%s\", "
               "WAYLAND_DISPLAY=\"%s\", QT_QPA_PLATFORM=\"%s\")\n",
               environment_value("DISPLAY"), environment_value("WAYLAND_DISPLAY"),
               environment_value("QT_QPA_PLATFORM"));
  std::_Exit(EXIT_FAILURE);
}

// The program's own icon when it carries one, in every size it carries, else the
// icon theme's (an icon theme search costs milliseconds, so it is made only when
// needed). Each PNG is read as what it is: left to probe, Qt loads every image
// plugin to guess.
QIcon window_icon() {
  QIcon icon;
  const QDir resources(QStringLiteral(":/icons"), QStringLiteral("*.png"));
  for (const QString& name : resources.entryList(QDir::Files)) {
    QImageReader reader(resources.filePath(name), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  if (!icon.isNull()) return icon;
  return QIcon::fromTheme(QStringLiteral("tavelorin"));
}

// Qt's own texts (the standard buttons はい and いいえ, its file dialog) in
// Japanese, as the windows are, whatever the locale the program runs in. The
// translations are Qt's (Debian's qt6-translations-l10n); without them those
// texts stay in English.
void load_toolkit_translations(QApplication& app) {
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

}  // namespace

namespace detail {

DisplayOpening::DisplayOpening() { handler_before_start = qInstallMessageHandler(hold_message); }

}  // namespace detail

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  qInstallMessageHandler(handler_before_start);
  for (const HeldMessage& message : held_messages) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    if (handler_before_start != nullptr) handler_before_start(message.type, context, message.text);
  }
  held_messages.clear();
}

void init_application(QApplication& app) {
  QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
  // No display name: Qt would append it to every window title ("当選番号登録 — Tavelorin"),
  // and the captions of the layouts are to stand as they are.
  QGuiApplication::setDesktopFileName(QStringLiteral("tavelorin"));
  // The components get the installed faces (set_font); a font made elsewhere
  // with a layout's Windows face finds them too.
  QFont::insertSubstitution(from_utf8(kPGothic), from_utf8(kPGothicInstalled));
  QFont::insertSubstitution(from_utf8(kGothic), from_utf8(kGothicInstalled));
  load_toolkit_translations(app);
  // The icon is set once the event loop runs, after the first window is shown:
  // Qt passes it on to the windows that are open then, and the window appears
  // without waiting for it.
  QMetaObject::invokeMethod(
      &app,
      [] {
        const QIcon icon = window_icon();
        if (!icon.isNull()) QApplication::setWindowIcon(icon);
      },
      Qt::QueuedConnection);
  // One look on every desktop, the colours included.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
  }
}

}  // namespace ui
