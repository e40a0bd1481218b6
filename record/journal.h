#pragma once
// The record's journal: every change of a record written to a file as it
// happens, so that the next start of the program finds the record again after
// a close, a crash or a power loss, until the user clears it.
//
// The journal lives in the user's state folder, $XDG_STATE_HOME/tavelorin/
// (~/.local/state/tavelorin/ when XDG_STATE_HOME is unset or not absolute):
//   journal        the record
//   journal.lock   locked by the one program that keeps the record; a second
//                  program started meanwhile keeps its record in memory only
//
// The format: UTF-8 text without a byte order mark, one line a change, each
// line ended by LF, fields separated by one space. The first line is
//   tavelorin-journal 1
// naming the format's version; the lines after it, in the order things
// happened, are of three kinds:
//
//   d INDEX =LINE1 ... =LINE8 N1 N2 N3 N4 N5 N6 N7 N8
//     A drawing, before the first line that names it. INDEX: its number in
//     this journal (0 and up, each defined once). LINEn: the eight number lines
//     of number.dat in the file's order, trimmed, each behind '=': the bytes
//     (CP932) '!'..'~' as they are, apart from '%', every other byte as %XX
//     (two upper-case hex digits); an empty line is a lone '='. Nn: the table
//     the checks used (WinNo class 1 slots 1 and 2, class 2, class 3 slots 1
//     and 2, class 4 slots 1 to 3), signed 32-bit decimal.
//   e ORDER TIME NUMBER MODE VERDICTS DISTANCES DUPLICATE DRAWING
//     An entry, as the CSV's row holds it. ORDER: its 順 (1 for the first
//     entry after the header, then one more on each line). TIME: seconds
//     since the epoch. NUMBER: the six places, '*' for one not typed. MODE: f
//     (family) or b (business). VERDICTS: one letter a class 1..4, h あたり,
//     m はずれ, c おしい, - undecided. DISTANCES: the four near-miss distances
//     joined by ',' (family), '-' (business). DUPLICATE: the 順 of the first
//     entry of its number under the same drawing, 0 for none. DRAWING: the
//     INDEX of its drawing.
//   r DRAWING
//     Every entry was checked again against that drawing (再照合).
//
//   tavelorin-journal 1
//   d 0 =123456 =654321 =12345 =1234 =4321 =07 =27 =43 123456 654321 12345 1234 4321 7 27 43
//   e 1 1797079391 123443 f cmmh 13,11098,878,0 0 0
//   e 2 1797079456 ****27 b ---h - 0 0
//
// Clearing the record (記録を消去) empties the file down to its first line.
//
// Whole: a line goes into the file as the entry is shown, so a killed program
// leaves every line it showed; the data reach the disk at most a second later
// (fdatasync from a thread of its own, never on the keystroke's path). What a
// crash or power loss can leave at the end, a last line without its LF or zero
// bytes, is dropped on reading and cut off before the next write. While it is
// kept, a journal may end in zero bytes: room made ahead of the lines (as long
// as the journal, 64 KiB to 1 MiB), cut off at the program's end or the next
// start. Every line is checked on reading against the entry the record makes
// of it (its 順, verdicts, distances and duplicate mark follow from the number
// and the drawing): a journal that cannot be read whole (damaged, not ours, or
// of a newer version) is never half restored and never deleted: it is set
// aside as journal.unreadable-YYYYMMDD-HHMMSS (-2, -3, ... when that name is
// taken) and the record starts empty.
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "record/sitting.h"

namespace tavelorin {

inline constexpr std::string_view kJournalHeader = "tavelorin-journal 1";

// The state folder of the program, $XDG_STATE_HOME/tavelorin or
// ~/.local/state/tavelorin; empty when there is no home to name it by.
std::string default_journal_folder();

// Reads a journal's bytes into `sitting` (empty before). Returns false when the
// bytes are no journal that this program can read whole; `sitting` is then
// emptied again. `kept` is set to the length of the whole lines read (what a
// torn end leaves out). `journal_index_of` receives, for each of the sitting's
// drawings, its index in the journal.
bool read_journal(std::string_view bytes, Sitting& sitting, std::size_t& kept,
                  std::vector<std::uint32_t>& journal_index_of);

// The lines that a record's change adds to the journal (exposed for tests).
std::string journal_entry_line(const Entry& entry, std::uint32_t drawing_index);
void append_entry_line(std::string& line, const Entry& entry, std::uint32_t drawing_index);
std::string journal_drawing_line(const Drawing& drawing, std::uint32_t index);

class Journal : public SittingLog {
 public:
  // `folder`: where the journal lives (default_journal_folder()).
  explicit Journal(std::string folder);
  ~Journal() override;
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Opens the journal, restores its record into `sitting` (which must be empty)
  // and keeps every change of `sitting` from now on. A journal that can be read
  // but not written (a read-only folder or file system) is restored all the
  // same, and the record is then kept in memory only. The sitting's drawing in
  // force afterwards is the last one restored; the caller sets its own.
  void open(Sitting& sitting);

  // Where the journal is, or was when it could not be read: for messages.
  const std::string& path() const { return path_; }
  RecordKeeping keeping() const override { return keeping_; }
  // When an unreadable journal was set aside at open(): where it went.
  const std::string& set_aside() const { return set_aside_; }
  // The one message (CP932) for the user after open() or a failed write, or
  // empty: a journal set aside, or a journal that cannot be written (or, when
  // the record is cleared, emptied). Each is handed out once.
  std::string take_message();
  // Called once, at the first write that fails after open(), so that the
  // window can show take_message(); and when clearing a record restored but not
  // kept cannot empty its journal.
  void set_failure_handler(std::function<void()> handler) { on_failure_ = std::move(handler); }

  // Whether lines are copied into the file through its mapping now, rather than
  // written by a system call (for tests).
  bool writes_through_mapping() const { return mapped_to_.load() > end_.load(); }

  // SittingLog
  void added(const Sitting& sitting, std::size_t index) override;
  void cleared(const Sitting& sitting) override;
  void rechecked(const Sitting& sitting) override;

 private:
  void open_file(Sitting& sitting);
  void fail(int error);
  void write_line(std::string_view line);
  // The journal's index of a drawing of the sitting, with its 'd' line added
  // to `lines` when the journal has none yet.
  std::uint32_t journal_index(const Sitting& sitting, std::uint32_t drawing, std::string& lines);
  void start_syncing();
  void stop_syncing();
  void make_room();
  void map_ahead(off_t end);
  void keep_mapped_pages_writable();
  void stop_mapping();
  void unmap();
  void restore_unkept(Sitting& sitting);
  void empty_unkept_journal();
  bool set_aside_journal();
  bool start_new_journal();

  std::string folder_;
  std::string path_;
  std::string set_aside_;
  int lock_fd_ = -1;
  int fd_ = -1;
  RecordKeeping keeping_ = RecordKeeping::kNoJournal;
  std::string message_;
  bool failure_told_ = false;
  // A record restored from a journal that this program cannot write.
  bool restored_unkept_ = false;
  std::function<void()> on_failure_;
  // By the sitting's drawing index: the journal's index of it, or kNone.
  std::vector<std::uint32_t> journal_index_of_;
  std::uint32_t next_index_ = 0;
  // The lines of one change, made here: no allocation on the keystroke's path.
  std::string lines_;

  // fdatasync at most once a second, by a thread of its own. The mutex is held
  // by that thread while it works on the file, and by the writer only to cut
  // the file short (a clear) or to stop using the mapping.
  std::thread syncer_;
  std::mutex sync_mutex_;
  std::condition_variable sync_wake_;
  bool stopping_ = false;
  std::atomic<bool> unsynced_{false};
  // Where the next line goes: the journal's length without the room ahead.
  std::atomic<off_t> end_{0};
  // Room ahead of the lines, made by the syncing thread: allocated up to room_
  // (unless no_more_room_); then, while mapping_, mapped writable up to
  // mapped_to_ (the writer copies its lines below it), or else read into the
  // page cache up to warm_. resting_: the thread waits for room_wanted_.
  std::atomic<bool> room_wanted_{false};
  std::atomic<bool> resting_{false};
  std::atomic<bool> mapping_{false};
  std::atomic<off_t> mapped_to_{0};
  std::atomic<off_t> warm_{0};
  off_t room_ = 0;
  bool no_more_room_ = false;
  // The file mapped whole (as far as a journal may go), or null; its pages
  // below dropped_ are let go, being written.
  char* map_ = nullptr;
  off_t dropped_ = 0;
};

}  // namespace tavelorin
