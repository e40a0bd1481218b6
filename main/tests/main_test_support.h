#pragma once
// A main window on a number.dat written by the test, in a temporary working
// directory, with the message boxes, the error report and the registration
// dialog replaced by recorders so that nothing blocks.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/main.h"
#include "number/number.h"
#include "numbers/numbers.h"
#include "platform/testing/recording_sound.h"
#include "platform/testing/test_hooks.h"
#include "record/journal.h"

// The winning numbers most tests use, in field order (class 1, 1, 2, 3, 3, 4, 4, 4).
// No number of classes 1 to 3 ends in 7; class 4 ends in 07, 27 and 43.
inline const std::array<std::string, tavelorin::kWinningNumbers> kWinning = {
    "123456", "999999", "23500", "3456", "0100", "07", "27", "43"};

// Writes a complete number.dat with these eight numbers.
void write_numbers(const std::array<std::string, tavelorin::kWinningNumbers>& numbers);
// Writes a number.dat whose line 5 (the class-2 number) is empty.
void write_incomplete_numbers();

// CP932 of a UTF-8 literal.
std::string sj(std::string_view utf8);

// The message boxes, error reports, announcements and modal showings are the
// hooks' (messages, errors, announced, on_modal).
class MainWindowTest : public ::testing::Test, protected ui::TestHooks {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates both windows and shows the main one, which runs the load sequence;
  // returns once the main window is active. With `journal`, the window's record
  // goes on in it (opened here).
  void start(tavelorin::Journal* journal = nullptr);

  // Keys typed into the card-number field.
  void type(const char* keys);
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  std::string verdict(int k) const { return form->column(k).verdict->text(); }
  QWidget* focused() const;
  // The card-number field has the focus with its whole text selected.
  void expect_focus_in_edtNum_selected() const;

  QTemporaryDir directory;
  QString previous_directory;

  tavelorin::WinningNumbers numbers;
  ui::RecordingSound sound;
  std::unique_ptr<TfomNumber> dialog;
  std::unique_ptr<TfomMain> form;
};
