// Tavelorin: checks lottery card numbers against the winning numbers of a drawing.
#include <memory>

#include "main/main.h"
#include "number/number.h"
#include "numbers/numbers.h"
#include "platform/application.h"
#include "platform/sound.h"

int main(int argc, char* argv[]) {
  ui::Application app(argc, argv);  // ends the program here if there is no display
  ui::init_application(app);

  tavelorin::WinningNumbers numbers;
  const std::unique_ptr<ui::SoundService> sound = ui::make_desktop_sound();

  // The main window keeps a reference to the dialog, so the dialog is made first;
  // neither does anything visible before the main window is shown.
  TfomNumber fomNumber;
  TfomMain fomMain(numbers, fomNumber, *sound);  // FormCreate has run: family mode

  fomMain.show();  // the load sequence runs before the window appears
  app.exec();
  return 0;
}
