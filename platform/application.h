#pragma once
// Application-wide set-up of the toolkit, done once before any window is built.
class QApplication;

namespace ui {

// Application title and icon, the font substitutions for the layouts' Windows
// faces, and the style the layouts assume.
void init_application(QApplication& app);

}  // namespace ui
