// The record kept across runs: the main window on a journal in a state folder
// of the test's own, restored at the next start, with its one message and the
// record window's notes beside its totals saying when the record is not being kept.
#include <signal.h>
#include <sys/resource.h>

#include <QFile>
#include <QTest>
#include <fstream>
#include <iterator>

#include "main/tests/main_test_support.h"
#include "record_window/record_model.h"
#include "record_window/record_window.h"
#include "runtime/cp932.h"

namespace {

// Every field an entry shows, its winning numbers included.
std::vector<std::string> rows_of(const tavelorin::Sitting& sitting) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < sitting.size(); ++i) {
    const tavelorin::Entry entry = sitting.entry(i);
    rows.push_back(tavelorin::journal_entry_line(entry, 0) +
                   tavelorin::winning_numbers_text(sitting.drawing(entry.drawing)));
  }
  return rows;
}

std::string read_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

class KeptRecord : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(state.isValid());
    write_numbers(kWinning);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    journal.reset();
  }

  std::string folder() const { return state.path().toStdString() + "/tavelorin"; }

  // The program's start on the state folder.
  void start_keeping() {
    journal = std::make_unique<tavelorin::Journal>(folder());
    start(journal.get());
  }
  // The program ends, and starts again.
  void restart() {
    form.reset();
    dialog.reset();
    journal.reset();
    start_keeping();
  }

  // A family check: the number written into the field, then Enter.
  void check(const std::string& number) {
    form->edtNum->set_text(number);
    QTest::keyClick(form->edtNum, Qt::Key_Return);
  }

  std::string summary_line() {
    form->btnRecordClick();
    return form->record_window()->lblSummary->text();
  }
  // What the record window says of the record beside its totals.
  std::string summary_notes() {
    form->btnRecordClick();
    return form->record_window()->lblSummaryNotes->text();
  }

  QTemporaryDir state;
  std::unique_ptr<tavelorin::Journal> journal;
};

TEST_F(KeptRecord, ASittingInBothModesComesBackAtTheNextStart) {
  start_keeping();
  check("123456");
  check("27");
  QTest::mouseClick(form->btnMode, Qt::LeftButton);
  type("72");  // from the ones place: ****27
  key(Qt::Key_Return);
  const std::vector<std::string> kept = rows_of(form->desk().sitting());
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].substr(0, 4) + kept[0].substr(15, 8), "e 1 123456 f");
  EXPECT_EQ(kept[2].substr(0, 4) + kept[2].substr(15, 8), "e 3 ****27 b");

  restart();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(rows_of(form->desk().sitting()), kept);
  // The tallies are the window's own and start at 0 again.
  EXPECT_EQ(form->lblSumCount->text(), "0");
  // The numbers in force are number.dat's, the same as before: a card checked
  // in the last run is a duplicate of it.
  check("123456");
  EXPECT_EQ(form->desk().sitting().entry(3).duplicate_of, 1u);
  EXPECT_EQ(summary_line(), sj("4枚　１等 2枚　２等 0枚　３等 2枚　４等 2枚　重複 1枚"));
  EXPECT_EQ(form->record_window()->model().rowCount(), 4);
}

TEST_F(KeptRecord, AnUnreadableJournalIsSetAsideWithOneMessage) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder())));
  {
    std::ofstream file(folder() + "/journal", std::ios::binary);
    file << "tavelorin-journal 99\n";
  }
  start_keeping();
  ASSERT_EQ(messages.size(), 1u);
  const std::string aside = journal->set_aside();
  EXPECT_NE(aside.find("/journal.unreadable-"), std::string::npos) << aside;
  EXPECT_NE(messages[0].find(tavelorin::cp932_from_utf8(aside)), std::string::npos);
  EXPECT_EQ(read_bytes(aside), "tavelorin-journal 99\n");
  EXPECT_TRUE(form->desk().sitting().empty());

  // The load sequence again (the registration button, then Cancel), more cards,
  // and a next start: no second message.
  check("123456");
  form->btnNumberClick();
  check("654321");
  restart();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(form->desk().sitting().size(), 2u);
}

TEST_F(KeptRecord, TheSummaryNotesSayWhenTheRecordIsNotKept) {
  const std::string totals = "1枚　１等 1枚　２等 0枚　３等 1枚　４等 0枚　重複 0枚";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::size_t messages;
    std::string notes;
  };
  tavelorin::Sitting other_sitting;
  std::unique_ptr<tavelorin::Journal> other;
  const Case cases[] = {
      {"kept", [] {}, 0, ""},
      {"a file where the state folder goes",
       [this] { std::ofstream(folder(), std::ios::binary) << "x"; }, 1,
       "※記録をファイルに残せません。終了で消えます"},
      {"another program keeps the journal",
       [&] {
         other = std::make_unique<tavelorin::Journal>(folder());
         other->open(other_sitting);
       },
       0, "※ほかの Tavelorin が記録中。終了で消えます"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(state.path()).removeRecursively();
    QFile::remove(QString::fromStdString(folder()));
    ASSERT_TRUE(QDir().mkpath(state.path()));
    c.arrange();
    messages.clear();
    start_keeping();
    EXPECT_EQ(messages.size(), c.messages);
    check("123456");
    EXPECT_EQ(summary_line(), sj(totals));
    EXPECT_EQ(summary_notes(), sj(c.notes));
    form.reset();
    dialog.reset();
    journal.reset();
    other.reset();
  }
}

// A disk that fills mid-sitting (a file-size limit from the start stands in for
// it: no room can be made ahead of the lines, and one card's line does not fit):
// one message, after the card's step, and the record goes on.
TEST_F(KeptRecord, AWriteThatFailsShowsOneMessageAndTheRecordGoesOn) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto saved_signal = signal(SIGXFSZ, SIG_IGN);
  rlimit full = saved;
  full.rlim_cur = 1000;  // the first line, the numbers' line and some cards
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  start_keeping();
  ASSERT_TRUE(messages.empty());
  int failed_at = 0;
  for (int card = 1; card <= 100 && failed_at == 0; ++card) {
    check(std::to_string(card));
    EXPECT_TRUE(messages.empty()) << "shown inside the step of " << card;
    QTest::qWait(0);
    if (!messages.empty()) failed_at = card;
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, saved_signal);
  ASSERT_GT(failed_at, 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].find(sj("照合記録をファイルに残せません")), 0u);
  check("777");
  QTest::qWait(0);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(form->desk().sitting().size(), static_cast<std::size_t>(failed_at) + 1);
  EXPECT_EQ(summary_notes().find(sj("※記録をファイルに残せません")), 0u);

  restart();  // what reached the disk: the cards before it filled
  EXPECT_EQ(form->desk().sitting().size(), static_cast<std::size_t>(failed_at) - 1);
}

TEST_F(KeptRecord, ClearingWithYesEmptiesTheJournalToo) {
  start_keeping();
  check("123456");
  check("27");
  form->btnRecordClick();
  answer = false;
  form->record_window()->btnClearClick();
  restart();
  EXPECT_EQ(form->desk().sitting().size(), 2u);

  form->btnRecordClick();
  answer = true;
  form->record_window()->btnClearClick();
  EXPECT_EQ(questions.size(), 2u);
  check("43");
  restart();
  ASSERT_EQ(form->desk().sitting().size(), 1u);
  EXPECT_EQ(form->desk().sitting().entry(0).order, 1u);
}

}  // namespace
