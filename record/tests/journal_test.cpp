// The record's journal: a sitting written as it happens and read back whole by
// the next start; torn ends, damaged and hostile files, a full disk, a second
// program, and a program killed at any moment.
#include "record/journal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "runtime/cp932.h"
#include "runtime/tests/scratch_dir.h"

namespace tavelorin {
namespace {

constexpr std::int64_t kTime = 1'800'000'000;

Drawing first_drawing() {
  return parse_drawing({"123456", "999999", "12345", "4321", "8642", "07", "27", "43"});
}
Drawing corrected_drawing() {
  return parse_drawing({"123443", "999999", "12345", "4321", "8642", "07", "27", "44"});
}

// Every field of every entry, the drawing's text included: what the CSV holds.
std::vector<std::string> rows_of(const Sitting& sitting) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < sitting.size(); ++i) {
    rows.push_back(journal_entry_line(sitting.entry(i), 0) +
                   winning_numbers_text(sitting.drawing(sitting.entry(i).drawing)));
  }
  return rows;
}

class JournalTest : public testing::ScratchDirTest {
 protected:
  std::string folder() const { return (dir_ / "state" / "tavelorin").string(); }
  std::string journal_path() const { return folder() + "/journal"; }
  // The journal's lines while it is kept, without the room made ahead of them.
  std::string journal_lines() const {
    std::string bytes = read_bytes(journal_path());
    bytes.erase(bytes.find_last_not_of('\0') + 1);
    return bytes;
  }

  // A sitting in both modes across a change of numbers, kept by `journal`.
  static void sit(Sitting& sitting) {
    sitting.add_family(123443, kTime);
    sitting.add_business(
        "27", {std::nullopt, Verdict::kMiss, Verdict::kMiss, Verdict::kMiss, Verdict::kHit},
        kTime + 1);
    sitting.set_drawing(corrected_drawing());
    sitting.add_family(123443, kTime + 2);
    sitting.add_family(123443, kTime + 3);  // a duplicate under the corrected numbers
    sitting.add_business("+5", {}, kTime + 4);
  }

  // The record a next start restores, with its journal's state.
  std::vector<std::string> restored(RecordKeeping expected = RecordKeeping::kKept) {
    Sitting sitting;
    Journal next(folder());
    next.open(sitting);
    EXPECT_EQ(next.keeping(), expected);
    return rows_of(sitting);
  }
};

TEST_F(JournalTest, ASittingComesBackWholeAcrossRuns) {
  std::vector<std::string> shown;
  {
    Sitting sitting;
    Journal journal(folder());
    journal.open(sitting);
    EXPECT_EQ(journal.keeping(), RecordKeeping::kKept);
    EXPECT_EQ(journal.take_message(), "");
    sitting.set_drawing(first_drawing());
    sit(sitting);
    shown = rows_of(sitting);
    EXPECT_EQ(sitting.keeping(), RecordKeeping::kKept);
  }
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(restored(), shown);

  // Restored, continued, checked again: the next start sees that too.
  {
    Sitting sitting;
    Journal journal(folder());
    journal.open(sitting);
    EXPECT_EQ(sitting.drawing(), corrected_drawing());  // the last restored
    sitting.set_drawing(first_drawing());
    sitting.add_family(42, kTime + 5);
    // 123443 twice and "*****5" (class 2 open under 12345) change.
    EXPECT_EQ(sitting.recheck(), 3u);
    sitting.add_family(123443, kTime + 6);
    shown = rows_of(sitting);
  }
  EXPECT_EQ(restored(), shown);
  EXPECT_EQ(shown.back().substr(0, 18), "e 7 1800000006 123");

  // Cleared: the journal is back to its first line.
  {
    Sitting sitting;
    Journal journal(folder());
    journal.open(sitting);
    sitting.clear();
  }
  EXPECT_TRUE(restored().empty());
  EXPECT_EQ(read_bytes(journal_path()), "tavelorin-journal 1\n");
}

// The format as documented: a hand-written journal reads as the record it says.
TEST_F(JournalTest, AHandWrittenJournalReads) {
  std::filesystem::create_directories(folder());
  write_bytes(journal_path(),
              "tavelorin-journal 1\n"
              "d 7 =123456 =999999 =12345 =4321 =8642 =07 =27 =43 "
              "123456 999999 12345 4321 8642 7 27 43\n"
              "e 1 1797079391 123443 f cmmh 13,11098,878,0 0 7\n"
              "e 2 1797079456 ****27 b ---h - 0 7\n"
              "e 3 1797079457 123443 f cmmh 13,11098,878,0 1 7\n");
  Sitting sitting;
  Journal journal(folder());
  journal.open(sitting);
  ASSERT_EQ(sitting.size(), 3u);
  EXPECT_EQ(sitting.entry(0).distances, (PerClass<std::int32_t>{0, 13, 11098, 878, 0}));
  EXPECT_EQ(sitting.entry(1).verdicts,
            (PerClass<std::optional<Verdict>>{std::nullopt, std::nullopt, std::nullopt,
                                              std::nullopt, Verdict::kHit}));
  EXPECT_EQ(sitting.entry(2).duplicate_of, 1u);
  EXPECT_EQ(sitting.totals().wins, (PerClass<std::uint64_t>{0, 0, 0, 0, 3}));
  EXPECT_EQ(winning_numbers_text(sitting.drawing()), "123456 999999 12345 4321 8642 07 27 43");

  // Its next line names the same drawing by the journal's own index.
  sitting.add_family(42, 1797079458);
  EXPECT_EQ(journal_lines().substr(journal_lines().rfind("e 4")),
            "e 4 1797079458 000042 f cmmc 43,12303,1400,1 0 7\n");
}

// What a crash or a power loss leaves at the end is dropped, and cut off before
// the next line is written.
TEST_F(JournalTest, ATornEndIsDroppedAndCutOff) {
  const std::string whole =
      "tavelorin-journal 1\n"
      "d 0 =123456 =999999 =12345 =4321 =8642 =07 =27 =43 "
      "123456 999999 12345 4321 8642 7 27 43\n"
      "e 1 1797079391 123443 f cmmh 13,11098,878,0 0 0\n";
  const std::pair<const char*, std::string> ends[] = {
      {"a line without its end", "e 2 1797079456 ****2"},
      {"zero bytes", std::string(4096, '\0')},
      {"a torn line, then zero bytes", "e 2 17970" + std::string(100, '\0')},
      {"a torn drawing", "d 1 =1234"},
  };
  for (const auto& [what, end] : ends) {
    SCOPED_TRACE(what);
    std::filesystem::remove_all(dir_ / "state");
    std::filesystem::create_directories(folder());
    write_bytes(journal_path(), whole + end);
    {
      Sitting sitting;
      Journal journal(folder());
      journal.open(sitting);
      EXPECT_EQ(journal.take_message(), "");
      ASSERT_EQ(sitting.size(), 1u);
      sitting.add_family(42, 1797079458);
    }
    EXPECT_EQ(read_bytes(journal_path()),
              whole + "e 2 1797079458 000042 f cmmc 43,12303,1400,1 0 0\n");
  }
  // A journal torn inside its first line is an empty one.
  for (const std::string& start : {std::string(), std::string("tavel"), std::string(9, '\0')}) {
    std::filesystem::remove_all(dir_ / "state");
    std::filesystem::create_directories(folder());
    write_bytes(journal_path(), start);
    EXPECT_TRUE(restored().empty());
    EXPECT_EQ(read_bytes(journal_path()), "tavelorin-journal 1\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"state"});
  }
}

// A journal that cannot be read whole is set aside as it is, never half
// restored: the record starts empty with one message naming where it went.
TEST_F(JournalTest, UnreadableJournalsAreSetAsideWhole) {
  const std::string drawing =
      "d 0 =123456 =999999 =12345 =4321 =8642 =07 =27 =43 123456 999999 12345 4321 8642 7 27 43\n";
  const std::string good = "e 1 1797079391 123443 f cmmh 13,11098,878,0 0 0\n";
  const std::pair<const char*, std::string> files[] = {
      {"not ours", "hello\nworld\n"},
      {"a newer version", "tavelorin-journal 2\n" + drawing + good},
      {"a verdict that the numbers do not give",
       "tavelorin-journal 1\n" + drawing + "e 1 1797079391 123443 f hmmh 13,11098,878,0 0 0\n"},
      {"a distance changed",
       "tavelorin-journal 1\n" + drawing + "e 1 1797079391 123443 f cmmh 14,11098,878,0 0 0\n"},
      {"a duplicate mark made up", "tavelorin-journal 1\n" + drawing + good +
                                       "e 2 1797079391 123444 f cmmh 12,11099,877,1 1 0\n"},
      {"an entry skipped", "tavelorin-journal 1\n" + drawing + good +
                               "e 3 1797079391 123443 f cmmh 13,11098,878,0 1 0\n"},
      {"a drawing never defined",
       "tavelorin-journal 1\n" + drawing + "e 1 1797079391 123443 f cmmh 13,11098,878,0 0 1\n"},
      {"a drawing defined twice", "tavelorin-journal 1\n" + drawing + drawing + good},
      {"a number outside 32 bits",
       "tavelorin-journal 1\nd 0 =1 =2 =3 =4 =5 =6 =7 =8 1 2 3 4 5 6 7 2147483648\n"},
      {"a family card of zero",
       "tavelorin-journal 1\n" + drawing + "e 1 1797079391 000000 f mmmm 0,0,0,0 0 0\n"},
      {"a carriage return", "tavelorin-journal 1\r\n" + drawing},
      {"an empty line", "tavelorin-journal 1\n\n" + drawing},
      {"a stray byte", "tavelorin-journal 1\n" + drawing + "e 1 \xff\n"},
      {"no first line", drawing + good},
      {"bad escapes", "tavelorin-journal 1\nd 0 =%4 =%GG =3 =4 =5 =6 =7 =8 1 2 3 4 5 6 7 8\n"},
  };
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    std::filesystem::remove_all(dir_ / "state");
    std::filesystem::create_directories(folder());
    write_bytes(journal_path(), bytes);
    Sitting sitting;
    Journal opened(folder());
    opened.open(sitting);
    EXPECT_TRUE(sitting.empty());
    EXPECT_EQ(opened.keeping(), RecordKeeping::kKept);
    const std::string aside = opened.set_aside();
    EXPECT_EQ(std::filesystem::path(aside).parent_path(), folder());
    EXPECT_EQ(read_bytes(aside), bytes);
    const std::string message = utf8_from_cp932(opened.take_message());
    EXPECT_NE(message.find(aside), std::string::npos) << message;
    EXPECT_EQ(opened.take_message(), "");  // told once
    EXPECT_EQ(journal_lines(), "tavelorin-journal 1\n");
    // The new journal keeps the record from here.
    sitting.set_drawing(first_drawing());
    sitting.add_family(123443, kTime);
    EXPECT_NE(read_bytes(journal_path()).find("\ne 1 1800000000 123443 "), std::string::npos);
  }
}

// Not a file under the journal's name: moved aside unopened, whatever it is.
TEST_F(JournalTest, ThingsThatAreNoFileAreSetAsideUnopened) {
  write_bytes("secret", "not to be read or touched\n");
  namespace fs = std::filesystem;
  struct Thing {
    const char* what;
    std::function<void(const std::string&)> make;
    fs::file_type type;
  };
  const Thing things[] = {
      {"a link",
       [this](const std::string& at) {
         ASSERT_EQ(symlink((dir_ / "secret").c_str(), at.c_str()), 0);
       },
       fs::file_type::symlink},
      {"a folder", [](const std::string& at) { fs::create_directory(at); },
       fs::file_type::directory},
      {"a pipe", [](const std::string& at) { mkfifo(at.c_str(), 0600); }, fs::file_type::fifo},
  };
  for (const Thing& thing : things) {
    SCOPED_TRACE(thing.what);
    fs::remove_all(dir_ / "state");
    fs::create_directories(folder());
    thing.make(journal_path());
    Sitting sitting;
    Journal opened(folder());
    opened.open(sitting);
    EXPECT_EQ(opened.keeping(), RecordKeeping::kKept);
    ASSERT_FALSE(opened.set_aside().empty());
    EXPECT_EQ(fs::symlink_status(opened.set_aside()).type(), thing.type);
    EXPECT_EQ(journal_lines(), "tavelorin-journal 1\n");
  }
  EXPECT_EQ(read_bytes("secret"), "not to be read or touched\n");
}

// Names already taken, as by two unreadable journals within one second, are
// never overwritten: the next free one gets -2, -3, ...
TEST_F(JournalTest, SetAsideNamesNeverOverwrite) {
  std::filesystem::create_directories(folder());
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> taken;
  for (std::time_t second = now; second <= now + 2; ++second) {
    std::tm local{};
    localtime_r(&second, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    taken.push_back(journal_path() + ".unreadable-" + stamp);
    write_bytes(taken.back(), "taken\n");
  }
  write_bytes(journal_path(), "garbage\n");
  Sitting sitting;
  Journal opened(folder());
  opened.open(sitting);
  const std::string aside = opened.set_aside();
  EXPECT_EQ(aside.substr(0, taken[0].size() - 15), journal_path() + ".unreadable-");
  EXPECT_EQ(aside.substr(aside.size() - 2), "-2");
  EXPECT_EQ(read_bytes(aside), "garbage\n");
  for (const std::string& name : taken) EXPECT_EQ(read_bytes(name), "taken\n");
}

// A second program on the same journal neither reads nor writes it.
TEST_F(JournalTest, ASecondProgramKeepsItsRecordInMemoryOnly) {
  Sitting first;
  Journal kept(folder());
  kept.open(first);
  first.set_drawing(first_drawing());
  first.add_family(123443, kTime);

  Sitting second;
  Journal refused(folder());
  refused.open(second);
  EXPECT_EQ(refused.keeping(), RecordKeeping::kInUse);
  EXPECT_EQ(second.keeping(), RecordKeeping::kInUse);
  EXPECT_EQ(refused.take_message(), "");  // the summary line says it
  EXPECT_TRUE(second.empty());
  second.set_drawing(first_drawing());
  second.add_family(42, kTime);
  second.clear();
  first.add_family(555555, kTime);
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(rows_of(first).size(), 2u);
  const std::string bytes = read_bytes(journal_path());
  EXPECT_NE(bytes.find("e 2 1800000000 555555"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("000042"), std::string::npos) << bytes;
}

// A disk that fills mid-sitting: one message, the record goes on in memory, and
// the next start restores what reached the disk whole. The file-size limit
// stands in for the full disk: no room can be made ahead of the lines, and a
// write fails the same way, part way through.
TEST_F(JournalTest, AFullDiskGivesOneMessageAndTheRecordGoesOn) {
  const int status = run_in_child([this] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{400, 400};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    Sitting sitting;
    Journal journal(folder());
    journal.open(sitting);
    sitting.set_drawing(first_drawing());
    int failures = 0;
    journal.set_failure_handler([&failures] { ++failures; });
    for (int card = 1; card <= 20; ++card) sitting.add_family(card, kTime);
    if (failures != 1) return 11;
    if (sitting.size() != 20 || sitting.keeping() != RecordKeeping::kNotKept) return 12;
    const std::string message = utf8_from_cp932(journal.take_message());
    if (message.find("照合記録をファイルに残せません") != 0) return 13;
    if (journal.take_message() != "") return 14;
    return 0;
  });
  ASSERT_EQ(status, 0);
  const std::vector<std::string> rows = restored();
  EXPECT_GE(rows.size(), 1u);
  EXPECT_LT(rows.size(), 20u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].substr(0, 4), "e " + std::to_string(i + 1) + " ");
  }
}

// A state folder that cannot be written: one message at the start, memory only,
// and the record of the last run read all the same.
TEST_F(JournalTest, AReadOnlyStateFolderGivesOneMessage) {
  {
    Sitting sitting;
    Journal journal(folder());
    journal.open(sitting);
    sitting.set_drawing(first_drawing());
    sitting.add_family(123443, kTime);
  }
  std::filesystem::remove(folder() + "/journal.lock");
  std::filesystem::permissions(journal_path(), std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_write |
                                                   std::filesystem::perms::others_read);
  const std::vector<std::string> last_run = restored();
  ASSERT_EQ(last_run.size(), 1u);
  std::filesystem::remove(folder() + "/journal.lock");
  std::filesystem::permissions(dir_, std::filesystem::perms::all);
  std::filesystem::permissions(dir_ / "state", std::filesystem::perms::all);
  std::filesystem::permissions(
      folder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  const int status = run_in_child([this, &last_run] {
    if (!become_nobody()) return 10;
    Sitting sitting;
    Journal journal(folder());
    journal.open(sitting);
    if (journal.keeping() != RecordKeeping::kNotKept) return 11;
    if (utf8_from_cp932(journal.take_message()).find("照合記録をファイルに残せません") != 0) {
      return 12;
    }
    if (rows_of(sitting) != last_run) return 14;
    sitting.set_drawing(first_drawing());
    sitting.add_family(42, kTime);
    if (sitting.size() != 2 || journal.take_message() != "") return 13;
    return 0;
  });
  std::filesystem::permissions(folder(), std::filesystem::perms::owner_all);
  EXPECT_EQ(status, 0);
}

// Clearing a record restored from a journal that cannot be kept: the journal is
// emptied when the file alone can be written; when it cannot, the user is told
// that the next start brings the cleared record back.
TEST_F(JournalTest, ClearingARecordNotKeptEmptiesItsJournalOrSaysItComesBack) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    fs::perms file;
    bool emptied;
  };
  const Case cases[] = {
      {"the folder read-only, the file not",
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read |
           fs::perms::others_write,
       true},
      {"the file read-only", fs::perms::owner_read | fs::perms::others_read, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "state");
    {
      Sitting sitting;
      Journal journal(folder());
      journal.open(sitting);
      sitting.set_drawing(first_drawing());
      sitting.add_family(123443, kTime);
    }
    const std::vector<std::string> last_run = restored();
    ASSERT_EQ(last_run.size(), 1u);
    fs::remove(folder() + "/journal.lock");
    fs::permissions(journal_path(), c.file);
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(dir_ / "state", fs::perms::all);
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    const int status = run_in_child([this, &c] {
      if (!become_nobody()) return 10;
      Sitting sitting;
      Journal journal(folder());
      journal.open(sitting);
      int told = 0;
      journal.set_failure_handler([&told] { ++told; });
      if (journal.keeping() != RecordKeeping::kNotKept || sitting.size() != 1) return 11;
      journal.take_message();  // that the record is not kept
      sitting.clear();
      const std::string message = utf8_from_cp932(journal.take_message());
      if (c.emptied) return told == 0 && message.empty() ? 0 : 12;
      if (told != 1 || message.find("照合記録のファイルを空にできませんでした") != 0 ||
          message.find("次に起動すると、消去した記録がまた表示されます") == std::string::npos) {
        return 13;
      }
      return 0;
    });
    fs::permissions(folder(), fs::perms::owner_all);
    fs::permissions(journal_path(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(restored(), c.emptied ? std::vector<std::string>{} : last_run);
  }
}

TEST(JournalFolder, StateHomeOrTheDefaultUnderHome) {
  struct Case {
    const char* state_home;  // nullptr: unset
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"/var/state", "/home/a", "/var/state/tavelorin"},
      {nullptr, "/home/a", "/home/a/.local/state/tavelorin"},
      {"", "/home/a", "/home/a/.local/state/tavelorin"},
      {"relative/state", "/home/a", "/home/a/.local/state/tavelorin"},
  };
  const std::string old_state = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
  const bool had_state = std::getenv("XDG_STATE_HOME") != nullptr;
  const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  for (const Case& c : cases) {
    if (c.state_home == nullptr) {
      unsetenv("XDG_STATE_HOME");
    } else {
      setenv("XDG_STATE_HOME", c.state_home, 1);
    }
    setenv("HOME", c.home, 1);
    EXPECT_EQ(default_journal_folder(), c.folder) << (c.state_home ? c.state_home : "unset");
  }
  if (had_state) {
    setenv("XDG_STATE_HOME", old_state.c_str(), 1);
  } else {
    unsetenv("XDG_STATE_HOME");
  }
  setenv("HOME", old_home.c_str(), 1);
}

// A journal gets room ahead of its lines while it is kept (zero bytes, which a
// reader drops); the end of the program cuts them off.
TEST_F(JournalTest, RoomMadeAheadIsReadPastAndCutOffAtTheEnd) {
  std::vector<std::string> shown;
  std::string lines;
  {
    Sitting sitting;
    Journal journal(folder());
    journal.open(sitting);
    sitting.set_drawing(first_drawing());
    for (std::int32_t card = 1; card <= 2000; ++card) sitting.add_family(card * 487, kTime);
    shown = rows_of(sitting);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string bytes = read_bytes(journal_path());
    while (bytes.back() != '\0' && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      bytes = read_bytes(journal_path());
    }
    lines = bytes.substr(0, bytes.find('\0'));
    EXPECT_GT(lines.size(), 64u * 1024);
    EXPECT_EQ(bytes.substr(lines.size()), std::string(bytes.size() - lines.size(), '\0'));
    EXPECT_GT(bytes.size(), lines.size());
    sitting.add_family(42, kTime);  // written after the last line, not after the room
    shown = rows_of(sitting);
    lines = read_bytes(journal_path());
    lines.resize(lines.find('\0'));
  }
  EXPECT_EQ(read_bytes(journal_path()), lines);
  EXPECT_EQ(lines.substr(lines.rfind("e 2001")).substr(0, 22), "e 2001 1800000000 0000");
  EXPECT_EQ(restored(), shown);
}

// Lines copied into the file through its mapping: a file cut short beneath the
// program (by another program) faults on the next copy. The program goes on,
// the line written the other way; the next start sets the damaged file aside.
TEST_F(JournalTest, AJournalCutShortBeneathTheProgramIsNoCrash) {
  const int status = run_in_child([this] {
    Sitting sitting;
    Journal journal(folder());
    journal.open(sitting);
    sitting.set_drawing(first_drawing());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (std::int32_t card = 1; !journal.writes_through_mapping(); ++card) {
      if (std::chrono::steady_clock::now() > deadline) return 10;
      sitting.add_family(card, kTime);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (truncate(journal_path().c_str(), 0) != 0) return 11;
    const std::size_t before = sitting.size();
    for (std::int32_t card = 1; card <= 100; ++card) sitting.add_family(card, kTime + 1);
    if (sitting.size() != before + 100) return 12;
    if (journal.keeping() != RecordKeeping::kKept) return 13;
    const std::string bytes = read_bytes(journal_path());
    if (bytes.find("e " + std::to_string(before + 100) + " 1800000001 000100 f") ==
        std::string::npos) {
      return 14;
    }
    return 0;
  });
  ASSERT_EQ(status, 0);
  Sitting sitting;
  Journal next(folder());
  next.open(sitting);
  EXPECT_NE(next.set_aside(), "");
  EXPECT_EQ(sitting.size(), 0u);
}

// A program killed at random moments: every entry it had shown, and no line it
// had not finished, is in the record of the next start. The child reports each
// entry's 順 down a pipe once the record holds it, as the window shows it.
TEST_F(JournalTest, KilledAtAnyMomentTheNextStartHasEveryEntryShown) {
  std::mt19937 random(20261213);
  std::uint32_t most_shown = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    int shown_pipe[2];
    ASSERT_EQ(pipe(shown_pipe), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(shown_pipe[0]);
      Sitting sitting;
      Journal journal(folder());
      journal.open(sitting);
      if (journal.keeping() != RecordKeeping::kKept || !journal.set_aside().empty()) _exit(3);
      std::mt19937 cards(static_cast<unsigned>(getpid()));
      for (std::uint32_t i = 0;; ++i) {
        sitting.set_drawing(i % 50 < 40 ? first_drawing() : corrected_drawing());
        if (i % 3 == 2) {
          sitting.add_business(std::to_string(cards() % 1000), {}, kTime + i);
        } else {
          sitting.add_family(static_cast<std::int32_t>(cards() % 999999 + 1), kTime + i);
        }
        if (i % 97 == 96) sitting.recheck();
        if (sitting.size() > 3000) {
          // Cleared by the user: what was shown is no longer asked for.
          const std::uint32_t none = 0;
          if (write(shown_pipe[1], &none, sizeof none) != sizeof none) _exit(4);
          sitting.clear();
        }
        const auto order = static_cast<std::uint32_t>(sitting.size());
        if (write(shown_pipe[1], &order, sizeof order) != sizeof order) _exit(4);
      }
    }
    close(shown_pipe[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);
    std::uint32_t shown = 0;
    std::uint32_t order = 0;
    while (read(shown_pipe[0], &order, sizeof order) == sizeof order) shown = order;
    close(shown_pipe[0]);

    Sitting sitting;
    Journal next(folder());
    next.open(sitting);
    ASSERT_EQ(next.set_aside(), "") << utf8_from_cp932(next.take_message());
    ASSERT_GE(sitting.size(), shown);
    most_shown = std::max(most_shown, shown);
  }
  EXPECT_GT(most_shown, 0u);  // the kills fell mid-sitting, not only before it
}

}  // namespace
}  // namespace tavelorin
