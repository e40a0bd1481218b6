// Tavelorin: checks lottery card numbers against the winning numbers of a drawing.
#include <memory>

#include "main/main.h"
#include "numbers/numbers.h"
#include "platform/application.h"
#include "platform/desktop_sound.h"
#include "record/journal.h"

int main(int argc, char* argv[]) {
  ui::Application app(argc, argv);  // ends the program here if there is no display
  ui::init_application(app);

  tavelorin::WinningNumbers numbers;
  const std::unique_ptr<ui::SoundService> sound = ui::make_desktop_sound();
  // The record of the sitting, kept in the user's state folder across runs; the
  // window writes to it until its own end.
  tavelorin::Journal journal(tavelorin::default_journal_folder());

  // The window makes the registration dialog when it is first to be shown, and
  // keeps it until its own end.
  TfomMain fomMain(numbers, *sound);  // in family mode
  fomMain.keep_record(journal);       // the record of the last run comes back

  fomMain.show();  // the load sequence runs before the window appears
  app.exec();
  return 0;
}
