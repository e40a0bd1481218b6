#include "runtime/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace tavelorin {

namespace {

// A save's own files are named after the file they replace, followed by
// ".tavelorin-", 16 hexadecimal digits of a random number and ".tmp": no pid,
// which means nothing to a process in another pid namespace (a container or a
// Flatpak sharing the folder). The whole name fits in NAME_MAX, the file's own
// name cut short where it must be.
constexpr std::string_view kTemporaryInfix = ".tavelorin-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kRandomDigits = 16;
constexpr std::size_t kLongestKeptName =
    NAME_MAX - kTemporaryInfix.size() - kRandomDigits - kTemporarySuffix.size();
constexpr int kTemporaryAttempts = 100;
// Earlier saves named their files "<file>.tmp" and the 16 digits; those of the
// file being saved are still cleared away.
constexpr std::string_view kEarlierInfix = ".tmp";

// The signals whose default action ends the process, and which a save that holds
// a named file catches to remove the name first.
constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

std::string name_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// 64 random bits, from the kernel where it has them at once; otherwise from the
// clock, the pid and a count, which O_EXCL and the next attempt make good enough.
std::uint64_t random_number() {
  std::uint64_t number = 0;
  if (getrandom(&number, sizeof number, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof number)) {
    return number;
  }
  static std::atomic<std::uint64_t> count{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  // Unsigned arithmetic wraps by definition: this only mixes the bits.
  return static_cast<std::uint64_t>(now) * 0x9E3779B97F4A7C15u ^
         (static_cast<std::uint64_t>(getpid()) << 32) ^ count.fetch_add(1);
}

bool is_random_digits(std::string_view digits) {
  return digits.size() == kRandomDigits && std::all_of(digits.begin(), digits.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Whether `name` is one of our new files: of any save in the folder, or in the
// earlier form, of the file `target_name`.
bool is_temporary_name(std::string_view name, std::string_view target_name) {
  const std::size_t tail = kTemporaryInfix.size() + kRandomDigits + kTemporarySuffix.size();
  if (name.size() > tail && name.ends_with(kTemporarySuffix) &&
      name.substr(name.size() - tail).starts_with(kTemporaryInfix) &&
      is_random_digits(
          name.substr(name.size() - kRandomDigits - kTemporarySuffix.size(), kRandomDigits))) {
    return true;
  }
  return name.size() == target_name.size() + kEarlierInfix.size() + kRandomDigits &&
         name.starts_with(target_name) &&
         name.substr(target_name.size()).starts_with(kEarlierInfix) &&
         is_random_digits(name.substr(target_name.size() + kEarlierInfix.size()));
}

// Takes the lock by which a save tells that its new file is alive: before the file
// has a name others can see, held until it is renamed over the target or removed.
// A file system without locks cannot tell; there the clean-up removes nothing.
int hold_as_live(int fd) {
  const int error = try_lock_whole_file(fd, FileLock::Exclusive);
  return locks_unsupported(error) ? 0 : error;
}

// Whether the name still names the file open as `fd` (a clean-up may have removed
// it in the instant before the save's lock was taken).
bool names_file(const std::string& name, int fd) {
  struct stat named;
  struct stat opened;
  return lstat(name.c_str(), &named) == 0 && fstat(fd, &opened) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

ReplacementFile::RenameFunction renaming = nullptr;  // the test seam; rename(2) when null

// The names of this process's new files while they exist, where the signal
// handler can reach them without a lock or an allocation: a folder descriptor
// (kFree when the slot is free, kFilling while it is being filled) and the name
// in that folder.
constexpr int kFree = -1;
constexpr int kFilling = -2;
struct NamedFile {
  std::atomic<int> folder{kFree};
  char name[NAME_MAX + 1] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "read by a signal handler");
std::array<NamedFile, 16> named_files;  // more saves at once go unguarded by signals

extern "C" void remove_names_and_end(int signal_number) {
  for (NamedFile& file : named_files) {
    const int folder = file.folder.load(std::memory_order_acquire);
    if (folder >= 0) unlinkat(folder, file.name, 0);
  }
  // The system's own action ends the process, as the signal would have.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Catches the ending signals that the program leaves to the system (none that it
// ignores or handles itself), once; with no named file the handler only does what
// the system would have done.
void catch_ending_signals() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const int signal_number : kEndingSignals) {
      struct sigaction current {};
      if (sigaction(signal_number, nullptr, &current) != 0 ||
          (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) {
        continue;
      }
      struct sigaction ours {};
      ours.sa_handler = remove_names_and_end;
      sigfillset(&ours.sa_mask);
      sigaction(signal_number, &ours, nullptr);
    }
  });
}

// Holds the ending signals off while a name is made or given up and the handler
// learns of it, so that none comes in between.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal_number : kEndingSignals) sigaddset(&held, signal_number);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Tells the handler of `path`; returns its slot, or -1 when there is none free or
// the folder cannot be opened.
int remember_name(const std::string& path) {
  const std::string name = name_of(path);
  if (name.size() > NAME_MAX) return -1;
  for (std::size_t slot = 0; slot < named_files.size(); ++slot) {
    int expected = kFree;
    if (!named_files[slot].folder.compare_exchange_strong(expected, kFilling)) continue;
    const int folder = ::open(directory_of(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
      named_files[slot].folder.store(kFree);
      return -1;
    }
    std::memcpy(named_files[slot].name, name.c_str(), name.size() + 1);
    named_files[slot].folder.store(folder, std::memory_order_release);
    return static_cast<int>(slot);
  }
  return -1;
}

}  // namespace

template <typename MakeName>
int ReplacementFile::take_name(const std::string& name, MakeName make_name) {
  catch_ending_signals();
  const EndingSignalsHeld held;
  if (const int error = make_name()) return error;
  name_ = name;
  signal_slot_ = remember_name(name);
  return 0;
}

void ReplacementFile::forget_name() {
  if (signal_slot_ >= 0) {
    const int folder =
        named_files[static_cast<std::size_t>(signal_slot_)].folder.exchange(kFilling);
    ::close(folder);
    named_files[static_cast<std::size_t>(signal_slot_)].folder.store(kFree);
  }
  signal_slot_ = -1;
  name_.clear();
}

void ReplacementFile::discard() {
  fd_.close();
  if (name_.empty()) return;
  const EndingSignalsHeld held;
  unlink(name_.c_str());
  forget_name();
}

int ReplacementFile::open() {
  if (access("/proc/self/fd", X_OK) == 0) {
    fd_.reset(::open(directory_of(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd_.valid()) {
      // Nobody else can reach a nameless file: the lock is granted at once.
      if (const int error = hold_as_live(fd_.get())) {
        fd_.close();
        return error;
      }
      return 0;
    }
    // A file system or kernel without nameless files takes a named one.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const std::string name = temporary_name();
    const int error = take_name(name, [&] {
      fd_.reset(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      return fd_.valid() ? 0 : errno;
    });
    if (error == EEXIST) continue;
    if (error != 0) return error;
    // Between the create and the lock, another save's clean-up may judge the new
    // file a leftover: then this name is given up for another one.
    const int lock_error = hold_as_live(fd_.get());
    if (lock_error == 0 && names_file(name, fd_.get())) return 0;
    fd_.close();
    if (lock_error != 0 && lock_error != EAGAIN) {
      discard();
      return lock_error;
    }
    const EndingSignalsHeld held;
    forget_name();  // the name went with the other save's clean-up
  }
  return EEXIST;
}

int ReplacementFile::put_in_place() {
  if (name_.empty()) {
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(fd_.get());
    for (int attempt = 0; name_.empty(); ++attempt) {
      const std::string name = temporary_name();
      const int error = take_name(name, [&] {
        return linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
                       0
                   ? 0
                   : errno;
      });
      if (error != 0 && (error != EEXIST || attempt + 1 >= kTemporaryAttempts)) return error;
    }
  }
  // A second descriptor keeps the lock over the rename, so that the file is never
  // a leftover while it has its temporary name; the first one's close still
  // reports a failure before the old file is replaced.
  const FileDescriptor keeper(fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
  if (!keeper.valid()) return errno;
  if (const int error = fd_.close()) return error;
  const EndingSignalsHeld held;  // once renamed, the name is the target's
  const int renamed = renaming != nullptr ? renaming(name_.c_str(), target_.c_str())
                                          : rename(name_.c_str(), target_.c_str());
  if (renamed != 0) return errno;
  forget_name();
  return 0;
}

void ReplacementFile::replace_rename_for_tests(RenameFunction rename_function) {
  renaming = rename_function;
}

std::string ReplacementFile::temporary_name() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::uint64_t number = random_number();
  std::string digits(kRandomDigits, '0');
  for (char& digit : digits) {
    digit = kDigits[number & 0xF];
    number >>= 4;
  }
  const std::string name = name_of(target_);
  std::size_t kept = std::min(name.size(), kLongestKeptName);
  // A name cut short is not cut inside a UTF-8 character.
  while (kept < name.size() && kept > 0 &&
         (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) {
    --kept;
  }
  return target_.substr(0, target_.size() - name.size()) + name.substr(0, kept) +
         std::string(kTemporaryInfix) + digits + std::string(kTemporarySuffix);
}

// A leftover is a file of our own name pattern that no live save holds: it can be
// locked. The shared lock, held over the removal, keeps a save that is just
// starting from taking the file as its own meanwhile. A file this process cannot
// open is left alone.
void ReplacementFile::remove_leftovers(const std::string& target) {
  const std::string target_name = name_of(target);
  DIR* listing = opendir(directory_of(target).c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    if (!is_temporary_name(entry->d_name, target_name)) continue;
    const FileDescriptor file(openat(dirfd(listing), entry->d_name,
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info;
    if (!file.valid() || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (try_lock_whole_file(file.get(), FileLock::Shared) == 0) {
      unlinkat(dirfd(listing), entry->d_name, 0);
    }
  }
  closedir(listing);
}

}  // namespace tavelorin
