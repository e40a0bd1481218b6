// Tavelorin: checks lottery card numbers against the winning numbers of a drawing.
#include <memory>

#include "main/main.h"
#include "numbers/numbers.h"
#include "platform/application.h"
#include "platform/desktop_sound.h"

int main(int argc, char* argv[]) {
  ui::Application app(argc, argv);  // ends the program here if there is no display
  ui::init_application(app);

  tavelorin::WinningNumbers numbers;
  const std::unique_ptr<ui::SoundService> sound = ui::make_desktop_sound();

  // The window makes the registration dialog when it is first to be shown, and
  // keeps it until its own end.
  TfomMain fomMain(numbers, *sound);  // in family mode

  fomMain.show();  // the load sequence runs before the window appears
  app.exec();
  return 0;
}
