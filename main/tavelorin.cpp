// Tavelorin: checks lottery card numbers against the winning numbers of a drawing.
#include <memory>
#include <optional>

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

  // The registration dialog is made the first time it is to be shown: with a
  // complete number.dat it is never needed, and building it costs start-up time.
  // It outlives the main window, which may show it until its end.
  std::optional<TfomNumber> fomNumber;
  TfomMain fomMain(
      numbers,
      [&fomNumber]() -> TfomNumber& {
        if (!fomNumber) fomNumber.emplace();
        return *fomNumber;
      },
      *sound);  // FormCreate has run: family mode

  fomMain.show();  // the load sequence runs before the window appears
  app.exec();
  return 0;
}
