#pragma once
// Application-wide set-up of the toolkit, done once before any window is built.
#include <QApplication>

namespace ui {

namespace detail {
// Holds back Qt's messages while the application object opens the display.
struct DisplayOpening {
  DisplayOpening();
};
}  // namespace detail

// The program's application object. Constructing it opens the display. Where
// none can be opened (no DISPLAY or WAYLAND_DISPLAY, a server that is gone, a
// forced platform without its server) the process ends right there with one
// line on stderr and exit code 1, instead of Qt's list of platform plugins and
// an abort. Qt's messages of a successful start are passed on afterwards.
class Application : private detail::DisplayOpening, public QApplication {
 public:
  Application(int& argc, char** argv);
};

// Application title and icon, the font substitutions for the layouts' Windows
// faces, the style the layouts assume, and Qt's own texts in Japanese.
void init_application(QApplication& app);

}  // namespace ui
