#include "record/journal.h"

#include <fcntl.h>
#include <pwd.h>
#include <setjmp.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <unordered_map>

#include "record/local_time.h"
#include "runtime/cp932.h"
#include "runtime/errors.h"

namespace tavelorin {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr std::string_view kJournalName = "journal";
constexpr std::string_view kLockName = "journal.lock";
// Larger than any record a sitting makes (10^7 cards take some 600 MB): a
// file beyond it is not read into memory but set aside.
constexpr off_t kLargestJournal = off_t{1} << 30;
// Room made ahead of the lines: a write that starts a new page of the file
// costs an append some 20 us (the page and its block found on the keystroke's
// path) against 3 for one within a page. So the syncing thread allocates room
// beyond the last line (the file grows by zero bytes, which a reader drops),
// and writing never waits for it. The room is as long as the journal, from
// kLeastRoom to kMostRoom: a program killed (or ended by the session's end
// without closing) leaves it behind, and the next start reads it, so that an
// empty record costs the next start nothing to speak of.
constexpr off_t kLeastRoom = 64 * 1024;
constexpr off_t kMostRoom = 1024 * 1024;
// Even 3 us a line, a system call, is a tenth of a keystroke's 99th percentile.
// So the lines are copied into the file through a shared mapping of it: the
// page cache holds them the moment the copy ends, as after a write(2), and a
// killed program loses none of them. The syncing thread keeps kMapAhead of the
// room mapped writable, its pages in place, and lets go of the pages behind the
// line being written, which stay in the page cache: what the program holds of
// the file is a few pages, however long the record grows.
constexpr off_t kMapAhead = 16 * 1024;
// The mapping reaches as far as a journal is read back.
constexpr off_t kMapLength = kLargestJournal;
// Without a mapping, the lines go by pwrite(2), and the syncing thread reads
// kWarmAhead of the room into the page cache: some 4,000 lines, enough for a
// burst of cards while the thread waits its turn.
constexpr off_t kWarmAhead = 256 * 1024;
constexpr off_t kPage = 4096;
// How soon the syncing thread looks again, at the most, while lines come; and
// after a rest, to learn how fast they come.
constexpr std::chrono::milliseconds kSoonest{1};
constexpr std::chrono::milliseconds kFirstLook{2};

// ---- Copying into the mapping -----------------------------------------------

// A copy into the mapped file can meet a page that the file no longer has (cut
// short by another program) or that the file system cannot back (a full disk
// under copy-on-write): the kernel then sends SIGBUS. One in a copy of ours
// leaves the copy, which returns false; any other goes where it went before.
thread_local sigjmp_buf* copy_escape = nullptr;
struct sigaction bus_before {};

void on_bus_fault(int signal, siginfo_t* info, void* context) {
  if (sigjmp_buf* escape = copy_escape) {
    copy_escape = nullptr;
    siglongjmp(*escape, 1);
  }
  if ((bus_before.sa_flags & SA_SIGINFO) != 0) {
    if (bus_before.sa_sigaction != nullptr) bus_before.sa_sigaction(signal, info, context);
    return;
  }
  if (bus_before.sa_handler == SIG_IGN && info->si_code <= 0) return;  // sent, and ignored
  if (bus_before.sa_handler != SIG_DFL && bus_before.sa_handler != SIG_IGN) {
    bus_before.sa_handler(signal);
    return;
  }
  // The default action, which ends the program (a fault cannot be ignored).
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGBUS, &fallback, nullptr);
  raise(SIGBUS);
}

void catch_copy_faults() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = on_bus_fault;
    // Not blocked while handled: the handler leaves by siglongjmp, without
    // the signal mask saved or restored.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &bus_before);
  });
}

// Copies `data` to `to`, in the mapping: false when a page of it failed.
[[gnu::noinline]] bool copy_into_mapping(char* to, std::string_view data) {
  sigjmp_buf escape;
  if (sigsetjmp(escape, 0) != 0) return false;
  copy_escape = &escape;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, data.data(), data.size());
  std::atomic_signal_fence(std::memory_order_seq_cst);
  copy_escape = nullptr;
  return true;
}

// ---- Writing ------------------------------------------------------------------

char verdict_letter(const std::optional<Verdict>& verdict) {
  if (!verdict) return '-';
  switch (*verdict) {
    case Verdict::kHit:
      return 'h';
    case Verdict::kMiss:
      return 'm';
    case Verdict::kClose:
      return 'c';
  }
  return '-';
}

template <typename Integer>
void append_integer(std::string& out, Integer value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void append_line_text(std::string& out, std::string_view line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back('=');
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x21 && byte <= 0x7E && c != '%') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
}

// The table's cells in the order a 'd' line lists them.
template <typename Table, typename Visit>
void each_winning_cell(Table& win_no, Visit visit) {
  for (int k = 1; k <= kPrizeClasses; ++k) {
    for (int slot = 1; slot <= kSlotsOfClass[static_cast<std::size_t>(k)]; ++slot) {
      visit(win_no[static_cast<std::size_t>(k)][static_cast<std::size_t>(slot)]);
    }
  }
}

// ---- Reading --------------------------------------------------------------------

// Splits a line into its fields at single spaces.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = line.find(' ', start);
    fields.push_back(line.substr(start, space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  return fields;
}

// An integer written as append_integer writes it, and nothing else.
template <typename Integer>
std::optional<Integer> integer_of(std::string_view text) {
  Integer value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  char canonical[24];
  const auto length = std::to_chars(canonical, canonical + sizeof canonical, value).ptr - canonical;
  if (std::string_view(canonical, static_cast<std::size_t>(length)) != text) return std::nullopt;
  return value;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> line_text_of(std::string_view field) {
  if (field.empty() || field[0] != '=') return std::nullopt;
  std::string text;
  for (std::size_t i = 1; i < field.size(); ++i) {
    const char c = field[i];
    if (c != '%') {
      text.push_back(c);
      continue;
    }
    if (i + 2 >= field.size()) return std::nullopt;
    const int high = hex_value(field[i + 1]);
    const int low = hex_value(field[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    text.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return text;
}

// The verdict a journal letter stands for ('-' none); false for no such letter.
bool verdict_of(char letter, std::optional<Verdict>& verdict) {
  switch (letter) {
    case 'h':
      verdict = Verdict::kHit;
      return true;
    case 'm':
      verdict = Verdict::kMiss;
      return true;
    case 'c':
      verdict = Verdict::kClose;
      return true;
    case '-':
      verdict.reset();
      return true;
    default:
      return false;
  }
}

class Reader {
 public:
  Reader(Sitting& sitting, std::vector<std::uint32_t>& journal_index_of)
      : sitting_(sitting), journal_index_of_(journal_index_of) {}

  bool line(std::string_view line) {
    const std::vector<std::string_view> fields = fields_of(line);
    if (fields[0] == "d") return drawing(fields);
    if (fields[0] == "e") return entry(fields);
    if (fields[0] == "r") return recheck(fields);
    return false;
  }

 private:
  bool drawing(const std::vector<std::string_view>& fields) {
    if (fields.size() != 2 + 2 * kWinningNumbers) return false;
    const auto index = integer_of<std::uint32_t>(fields[1]);
    if (!index || drawings_.count(*index) != 0) return false;
    std::array<std::string, kWinningNumbers> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      auto text = line_text_of(fields[2 + i]);
      if (!text) return false;
      lines[i] = std::move(*text);
    }
    WinNoTable win_no{};
    std::size_t field = 2 + kWinningNumbers;
    bool numbers = true;
    each_winning_cell(win_no, [&](std::int32_t& cell) {
      const auto value = integer_of<std::int32_t>(fields[field++]);
      if (!value) numbers = false;
      cell = value.value_or(0);
    });
    if (!numbers) return false;
    Drawing made = make_drawing(lines, win_no);
    if (made.lines != lines) return false;  // the lines are kept trimmed
    drawings_.emplace(*index, std::move(made));
    return true;
  }

  // Brings the sitting under the journal's drawing `index`.
  bool use_drawing(std::string_view field) {
    const auto index = integer_of<std::uint32_t>(field);
    if (!index) return false;
    const auto found = drawings_.find(*index);
    if (found == drawings_.end()) return false;
    if (!in_force_ || *in_force_ != *index) {
      sitting_.set_drawing(found->second);
      in_force_ = *index;
      const std::uint32_t ours = sitting_.drawing_index();
      if (journal_index_of_.size() <= ours) journal_index_of_.resize(ours + 1, kNone);
      journal_index_of_[ours] = *index;
    }
    return true;
  }

  bool entry(const std::vector<std::string_view>& fields) {
    if (fields.size() != 9) return false;
    const auto order = integer_of<std::uint64_t>(fields[1]);
    const auto time = integer_of<std::int64_t>(fields[2]);
    const auto duplicate_of = integer_of<std::uint32_t>(fields[7]);
    if (!order || *order != sitting_.size() + 1 || !time || !duplicate_of) return false;
    const std::int64_t when = *time;
    const std::string_view number_text = fields[3];
    if (number_text.size() != 6 || fields[5].size() != kPrizeClasses) return false;
    CardNumber number;
    for (std::size_t i = 0; i < number.size(); ++i) {
      const char c = number_text[i];
      if (!((c >= '0' && c <= '9') || c == kUntypedPlace)) return false;
      number[i] = c;
    }
    PerClass<std::optional<Verdict>> verdicts{};
    for (int k = 1; k <= kPrizeClasses; ++k) {
      if (!verdict_of(fields[5][static_cast<std::size_t>(k - 1)],
                      verdicts[static_cast<std::size_t>(k)])) {
        return false;
      }
    }
    if (!use_drawing(fields[8])) return false;

    if (fields[4] == "f") {
      if (!is_whole_number(number)) return false;
      std::int32_t card = 0;
      for (const char c : number) card = card * 10 + (c - '0');
      if (!card_in_range(card)) return false;
      sitting_.add_family(card, when);
    } else if (fields[4] == "b") {
      if (fields[6] != "-") return false;
      sitting_.add_business(number, verdicts, when);
    } else {
      return false;
    }
    // What the record made of the line must be what the line says.
    const Entry made = sitting_.entry(sitting_.size() - 1);
    if (made.number != number || made.verdicts != verdicts || made.duplicate_of != *duplicate_of) {
      return false;
    }
    if (made.mode == Mode::kFamily) {
      std::string distances;
      for (int k = 1; k <= kPrizeClasses; ++k) {
        if (k != 1) distances.push_back(',');
        append_integer(distances, made.distances[static_cast<std::size_t>(k)]);
      }
      if (distances != fields[6]) return false;
    }
    return true;
  }

  bool recheck(const std::vector<std::string_view>& fields) {
    if (fields.size() != 2 || !use_drawing(fields[1])) return false;
    sitting_.recheck();
    return true;
  }

  Sitting& sitting_;
  std::vector<std::uint32_t>& journal_index_of_;
  std::unordered_map<std::uint32_t, Drawing> drawings_;
  std::optional<std::uint32_t> in_force_;
};

std::string join(const std::string& folder, std::string_view name) {
  return folder + "/" + std::string(name);
}

int make_folders(const std::string& path) {
  // Each missing level made in turn, private to the user as the state folder is meant to be.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string level = path.substr(0, slash);
    if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) break;
  }
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return errno;
  return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

// Writes `data` at `offset`; on success `offset` is past it.
bool write_whole(int fd, std::string_view data, off_t& offset, int& error) {
  while (!data.empty()) {
    const ssize_t wrote = ::pwrite(fd, data.data(), data.size(), offset);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (wrote == 0) {
      error = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(wrote));
    offset += wrote;
  }
  return true;
}

std::string set_aside_stamp() { return file_stamp(std::time(nullptr)); }

// The file's first `size` bytes, or as many as there are.
std::string read_whole(int fd, off_t size) {
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got =
        pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

// Moves `from` to `to` unless `to` exists: 0, EEXIST, or the errno of the failure.
int rename_unless_taken(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without that flag: a second link, then the old name goes.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  return unlink(from.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::string default_journal_folder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/tavelorin";
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/') {
    home = variable;
  } else if (const passwd* user = getpwuid(getuid());
             user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') {
    home = user->pw_dir;
  } else {
    return {};
  }
  return home + "/.local/state/tavelorin";
}

std::string journal_entry_line(const Entry& entry, std::uint32_t drawing_index) {
  std::string line;
  append_entry_line(line, entry, drawing_index);
  return line;
}

void append_entry_line(std::string& line, const Entry& entry, std::uint32_t drawing_index) {
  line.append("e ");
  append_integer(line, entry.order);
  line.push_back(' ');
  append_integer(line, entry.time);
  line.push_back(' ');
  line.append(entry.number.data(), entry.number.size());
  line.append(entry.mode == Mode::kFamily ? " f " : " b ");
  for (int k = 1; k <= kPrizeClasses; ++k) {
    line.push_back(verdict_letter(entry.verdicts[static_cast<std::size_t>(k)]));
  }
  line.push_back(' ');
  if (entry.has_distances()) {
    for (int k = 1; k <= kPrizeClasses; ++k) {
      if (k != 1) line.push_back(',');
      append_integer(line, entry.distances[static_cast<std::size_t>(k)]);
    }
  } else {
    line.push_back('-');
  }
  line.push_back(' ');
  append_integer(line, entry.duplicate_of);
  line.push_back(' ');
  append_integer(line, drawing_index);
  line.push_back('\n');
}

std::string journal_drawing_line(const Drawing& drawing, std::uint32_t index) {
  std::string line = "d ";
  append_integer(line, index);
  for (const std::string& text : drawing.lines) {
    line.push_back(' ');
    append_line_text(line, text);
  }
  each_winning_cell(drawing.win_no, [&line](std::int32_t cell) {
    line.push_back(' ');
    append_integer(line, cell);
  });
  line.push_back('\n');
  return line;
}

bool read_journal(std::string_view bytes, Sitting& sitting, std::size_t& kept,
                  std::vector<std::uint32_t>& journal_index_of) {
  kept = 0;
  journal_index_of.clear();
  // A power loss can leave zero bytes where the last writes were meant to go,
  // and a crash a last line without its end: neither was ever shown whole.
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == '\0') --end;
  end = bytes.substr(0, end).rfind('\n');
  end = end == std::string_view::npos ? 0 : end + 1;
  const std::string_view whole = bytes.substr(0, end);
  if (whole.empty()) {
    // Nothing written whole yet: an empty record, if what there is could be the
    // start of the first line.
    std::string first_line(kJournalHeader);
    first_line.push_back('\n');
    std::string_view written = bytes;
    while (!written.empty() && written.back() == '\0') written.remove_suffix(1);
    return std::string_view(first_line).substr(0, written.size()) == written;
  }

  Reader reader(sitting, journal_index_of);
  std::size_t start = 0;
  bool first = true;
  while (start < whole.size()) {
    const std::size_t newline = whole.find('\n', start);
    const std::string_view line = whole.substr(start, newline - start);
    start = newline + 1;
    const bool good = first ? line == kJournalHeader : reader.line(line);
    first = false;
    if (!good) {
      sitting.clear();
      journal_index_of.clear();
      return false;
    }
  }
  kept = whole.size();
  return true;
}

Journal::Journal(std::string folder) : folder_(std::move(folder)) {
  path_ = folder_.empty() ? std::string() : join(folder_, kJournalName);
}

Journal::~Journal() {
  stop_syncing();
  unmap();
  if (fd_ >= 0) {
    // The room made ahead goes: the file ends with its last line.
    if (ftruncate(fd_, end_.load()) != 0) {
      // Zero bytes left at the end are dropped on reading all the same.
    }
    fdatasync(fd_);
    ::close(fd_);
  }
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

std::string Journal::take_message() { return std::exchange(message_, std::string()); }

void Journal::open(Sitting& sitting) {
  open_file(sitting);
  // Attached whatever came of it: the record says whether it is kept.
  sitting.set_log(this);
}

void Journal::open_file(Sitting& sitting) {
  keeping_ = RecordKeeping::kNotKept;
  if (folder_.empty()) {
    message_ = cp932(
        "照合記録を残すフォルダーがわかりません (HOME がありません)。"
        "記録はこのプログラムを終えるまでです");
    return;
  }
  if (const int error = make_folders(folder_); error != 0) return fail(error);
  lock_fd_ = ::open(join(folder_, kLockName).c_str(),
                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (lock_fd_ < 0) {
    const int error = errno;
    restore_unkept(sitting);
    return fail(error);
  }
  if (flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      keeping_ = RecordKeeping::kInUse;  // said by the summary line, no message
      ::close(lock_fd_);
      lock_fd_ = -1;
      return;
    }
    // A file system without locks: the journal is kept all the same.
  }

  // Whatever stands under the journal's name that is no file (a link, a folder,
  // a pipe) is set aside unopened.
  struct stat status {};
  bool readable = lstat(path_.c_str(), &status) != 0 || S_ISREG(status.st_mode);
  if (readable) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ < 0 && errno != ELOOP) {
      const int error = errno;
      restore_unkept(sitting);
      return fail(error);
    }
    readable = fd_ >= 0 && fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) &&
               status.st_size <= kLargestJournal;
  }
  if (readable) {
    const std::string bytes = read_whole(fd_, status.st_size);
    std::size_t kept = 0;
    readable = read_journal(bytes, sitting, kept, journal_index_of_);
    if (readable) {
      for (const std::uint32_t index : journal_index_of_) {
        if (index != kNone && index >= next_index_) next_index_ = index + 1;
      }
      off_t end = static_cast<off_t>(kept);
      if (kept == 0) {
        if (ftruncate(fd_, 0) != 0) return fail(errno);
        std::string header(kJournalHeader);
        header.push_back('\n');
        int error = 0;
        if (!write_whole(fd_, header, end, error)) return fail(error);
      } else if (kept != bytes.size() && ftruncate(fd_, end) != 0) {
        return fail(errno);
      }
      end_.store(end);
    }
  }
  if (!readable) {
    if (!set_aside_journal() || !start_new_journal()) return;
  }
  keeping_ = RecordKeeping::kKept;
  void* map = mmap(nullptr, static_cast<std::size_t>(kMapLength), PROT_READ | PROT_WRITE,
                   MAP_SHARED, fd_, 0);
  if (map != MAP_FAILED) {
    catch_copy_faults();
    map_ = static_cast<char*>(map);
    mapping_.store(true);
  }
  start_syncing();
}

// A journal that can be read but not written (a read-only file system, a file
// or folder the user may not write): its record comes back all the same, kept
// in memory only. Nothing is set aside: that would need a write as well.
void Journal::restore_unkept(Sitting& sitting) {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kLargestJournal) {
    std::size_t kept = 0;
    std::vector<std::uint32_t> journal_index_of;
    restored_unkept_ =
        read_journal(read_whole(fd, status.st_size), sitting, kept, journal_index_of) &&
        !sitting.empty();
  }
  ::close(fd);
}

// Clearing a record restored from a journal that is not kept: the journal is
// emptied if the file can be written (the folder alone read-only), unless
// another program keeps it; otherwise the user learns that the next start
// brings the cleared record back.
void Journal::empty_unkept_journal() {
  int error = 0;
  const int lock =
      ::open(join(folder_, kLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) error = EBUSY;
  if (error == 0) {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
      error = errno;
    } else {
      std::string header(kJournalHeader);
      header.push_back('\n');
      off_t end = 0;
      if (ftruncate(fd, 0) != 0) error = errno;
      if (error == 0 && write_whole(fd, header, end, error) && fdatasync(fd) != 0) error = errno;
      ::close(fd);
    }
  }
  if (lock >= 0) ::close(lock);
  if (error == 0) {
    restored_unkept_ = false;
    return;
  }
  message_ = cp932("照合記録のファイルを空にできませんでした (") + cp932_from_utf8(folder_) + ": " +
             io_error_from_errno(error).message() +
             cp932(")。次に起動すると、消去した記録がまた表示されます");
  if (on_failure_) on_failure_();
}

bool Journal::set_aside_journal() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  const std::string stem = path_ + ".unreadable-" + set_aside_stamp();
  for (int attempt = 1; attempt < 1000; ++attempt) {
    const std::string name = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
    const int error = rename_unless_taken(path_, name);
    if (error == EEXIST) continue;
    if (error != 0) {
      fail(error);
      return false;
    }
    set_aside_ = name;
    message_ = cp932(
                   "照合記録のファイルを読めませんでした。記録は空から始めます。"
                   "前のファイルは消さずに、次の名前で残してあります: ") +
               cp932_from_utf8(name);
    return true;
  }
  fail(EEXIST);
  return false;
}

bool Journal::start_new_journal() {
  fd_ =
      ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd_ < 0) {
    fail(errno);
    return false;
  }
  std::string header(kJournalHeader);
  header.push_back('\n');
  int error = 0;
  off_t end = 0;
  if (!write_whole(fd_, header, end, error)) {
    fail(error);
    return false;
  }
  end_.store(end);
  return true;
}

void Journal::fail(int error) {
  keeping_ = RecordKeeping::kNotKept;
  if (fd_ >= 0) {
    stop_syncing();
    unmap();
    ::close(fd_);
    fd_ = -1;
  }
  if (failure_told_) return;
  failure_told_ = true;
  const std::string said = message_.empty() ? std::string() : message_ + "\r\n";
  message_ = said + cp932("照合記録をファイルに残せません (") + cp932_from_utf8(folder_) + ": " +
             io_error_from_errno(error).message() +
             cp932(")。記録はこのまま続きますが、プログラムを終えると消えます");
  if (on_failure_) on_failure_();
}

std::uint32_t Journal::journal_index(const Sitting& sitting, std::uint32_t drawing,
                                     std::string& lines) {
  if (journal_index_of_.size() <= drawing) journal_index_of_.resize(drawing + 1, kNone);
  std::uint32_t& index = journal_index_of_[drawing];
  if (index == kNone) {
    index = next_index_++;
    lines += journal_drawing_line(sitting.drawing(drawing), index);
  }
  return index;
}

void Journal::write_line(std::string_view line) {
  if (fd_ < 0) return;
  const auto size = static_cast<off_t>(line.size());
  off_t end = end_.load(std::memory_order_relaxed);
  bool copied = false;
  if (end + size <= mapped_to_.load(std::memory_order_acquire)) {
    copied = copy_into_mapping(map_ + end, line);
    if (!copied) {
      const std::lock_guard<std::mutex> lock(sync_mutex_);  // a page failed
      stop_mapping();
    }
  }
  if (copied) {
    end += size;
  } else {
    int error = 0;
    if (!write_whole(fd_, line, end, error)) return fail(error);
  }
  unsynced_.store(true, std::memory_order_relaxed);
  end_.store(end);
  // The first line after a rest wakes the syncing thread; while lines come, it
  // comes back by itself.
  if (resting_.load() && !room_wanted_.exchange(true)) {
    // Not while the thread is between finding nothing wanted and waiting,
    // where the call would be lost: a resting thread holds the mutex no longer.
    { const std::lock_guard<std::mutex> lock(sync_mutex_); }
    sync_wake_.notify_one();
  }
}

void Journal::added(const Sitting& sitting, std::size_t index) {
  if (fd_ < 0) return;
  const Entry entry = sitting.entry(index);
  lines_.clear();
  const std::uint32_t drawing = journal_index(sitting, entry.drawing, lines_);
  append_entry_line(lines_, entry, drawing);
  write_line(lines_);
}

void Journal::cleared(const Sitting&) {
  if (fd_ < 0) {
    if (restored_unkept_) empty_unkept_journal();
    return;
  }
  journal_index_of_.clear();
  next_index_ = 0;
  int error = 0;
  {
    // Not while the syncing thread works on the room that goes.
    const std::lock_guard<std::mutex> lock(sync_mutex_);
    mapped_to_.store(0);
    warm_.store(0);
    room_ = 0;
    dropped_ = 0;
    if (ftruncate(fd_, 0) != 0) error = errno;
    end_.store(0);
  }
  if (error != 0) return fail(error);
  std::string header(kJournalHeader);
  header.push_back('\n');
  write_line(header);
}

void Journal::rechecked(const Sitting& sitting) {
  if (fd_ < 0) return;
  std::string lines;
  const std::uint32_t drawing = journal_index(sitting, sitting.drawing_index(), lines);
  lines += "r ";
  append_integer(lines, drawing);
  lines.push_back('\n');
  write_line(lines);
}

// The syncing thread: fdatasync within a second of a line, and room made ahead
// of the lines. Waking a thread costs the waker some 30 us (far more than a
// line), so the writer never waits on it while lines come: the thread comes
// back by itself, before the writer can reach the end of the room it made,
// judged by how fast the lines came since it last looked. Once every line is
// on the disk and none came since, it rests, and the next line wakes it.
void Journal::start_syncing() {
  stopping_ = false;
  // At rest from the start: the first line wakes the thread, which then makes
  // room, rather than the program's start-up.
  resting_.store(true);
  syncer_ = std::thread([this] {
    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;
    std::unique_lock<std::mutex> lock(sync_mutex_);
    Clock::time_point now = Clock::now();
    Clock::time_point next_sync = now + std::chrono::seconds(1);
    Clock::time_point looked = now;
    Clock::time_point wake = now;
    off_t end_looked = end_.load();
    while (true) {
      const auto called = [this] { return stopping_ || room_wanted_.load(); };
      if (resting_.load()) {
        sync_wake_.wait(lock, called);
      } else {
        sync_wake_.wait_until(lock, wake, called);
      }
      if (stopping_) break;
      const bool from_rest = resting_.exchange(false);
      room_wanted_.store(false);
      make_room();
      now = Clock::now();
      if (now >= next_sync || from_rest) {
        if (now >= next_sync && unsynced_.exchange(false)) {
          fdatasync(fd_);
          keep_mapped_pages_writable();
          now = Clock::now();
        }
        if (now >= next_sync) next_sync = now + std::chrono::seconds(1);
      }
      const off_t end = end_.load();
      const off_t came = end >= end_looked ? end - end_looked : end;  // a clear starts over
      const double rate = static_cast<double>(came) / std::max(Seconds(now - looked).count(), 1e-4);
      looked = now;
      end_looked = end;
      wake = next_sync;
      if (from_rest) {
        wake = now + kFirstLook;  // how fast do they come?
      } else if (came > 0) {
        const double half_room = static_cast<double>(mapping_.load() ? kMapAhead : kWarmAhead) / 2;
        const Seconds time_left(half_room / rate);
        wake = std::min(next_sync, now + std::chrono::duration_cast<Clock::duration>(
                                             std::clamp(time_left, Seconds(kSoonest), Seconds(1))));
      } else if (!unsynced_.load()) {
        resting_.store(true);
        // A line written meanwhile, its writer not knowing of the rest: look again.
        if (end_.load() != end) resting_.store(false);
      }
    }
  });
}

// On the syncing thread. fallocate without flags never changes bytes written,
// so it may run while lines are written; a file system without it grows line
// by line as before, written to.
void Journal::make_room() {
  if (no_more_room_) return;
  const off_t end = end_.load();
  const off_t ahead = std::clamp(end, kLeastRoom, kMostRoom);
  if (room_ < end + ahead / 2) {
    if (fallocate(fd_, 0, end, ahead) != 0) {
      no_more_room_ = true;
      return stop_mapping();
    }
    room_ = end + ahead;
  }
  if (mapping_.load()) return map_ahead(end);
  char pages[16384];
  off_t from = std::max(warm_.load(), end & ~(kPage - 1));
  const off_t to = std::min(end + kWarmAhead, room_);
  while (from < to) {
    const ssize_t got =
        pread(fd_, pages, static_cast<std::size_t>(std::min<off_t>(sizeof pages, to - from)), from);
    if (got <= 0) break;
    from += got;
  }
  warm_.store(from);
}

// On the syncing thread: the room's next pages mapped writable, in the page
// cache and in the program's page table, so that copying a line never waits
// for the kernel; the pages behind the line being written let go.
void Journal::map_ahead(off_t end) {
  const off_t page = end & ~(kPage - 1);
  if (page > dropped_) {
    // Their data stay in the page cache, dirty until written back.
    madvise(map_ + dropped_, static_cast<std::size_t>(page - dropped_), MADV_DONTNEED);
    dropped_ = page;
  }
  const off_t to = std::min({page + kMapAhead, room_, kMapLength});
  if (to <= end) return stop_mapping();  // the journal is as long as it may be mapped
  const off_t from = std::max(page, mapped_to_.load());
  if (from < to &&
      madvise(map_ + from, static_cast<std::size_t>(to - from), MADV_POPULATE_WRITE) != 0) {
    // A kernel without it, or a page the file system would not give: written
    // by pwrite from now on.
    return stop_mapping();
  }
  mapped_to_.store(std::max(to, mapped_to_.load()), std::memory_order_release);
}

// On the syncing thread, after fdatasync: writing pages back leaves them
// read-only in the page table, to learn of the next change; the pages ahead
// are made writable again here rather than on the keystroke's path.
void Journal::keep_mapped_pages_writable() {
  const off_t to = mapped_to_.load();
  const off_t page = end_.load() & ~(kPage - 1);
  if (mapping_.load() && page < to &&
      madvise(map_ + page, static_cast<std::size_t>(to - page), MADV_POPULATE_WRITE) != 0) {
    stop_mapping();
  }
}

// Lines go by pwrite from now on (which says what went wrong, if it fails too).
// On the syncing thread, or on the writer's with sync_mutex_ held.
void Journal::stop_mapping() {
  mapping_.store(false);
  mapped_to_.store(0);
}

void Journal::unmap() {
  stop_mapping();
  if (map_ != nullptr) munmap(map_, static_cast<std::size_t>(kMapLength));
  map_ = nullptr;
}

void Journal::stop_syncing() {
  if (!syncer_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(sync_mutex_);
    stopping_ = true;
  }
  sync_wake_.notify_all();
  syncer_.join();
}

}  // namespace tavelorin
