#include "runtime/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>

namespace tavelorin {

namespace {

// A save's own files are named "<file>.tmp" and 16 hexadecimal digits of a random
// number beside the file: no pid, which means nothing to a process in another pid
// namespace (a container or a Flatpak sharing the folder).
constexpr const char* kTemporaryInfix = ".tmp";
constexpr std::size_t kRandomDigits = 16;
constexpr int kTemporaryAttempts = 100;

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

ReplacementFile::RenameFunction renaming = nullptr;  // the test seam; rename(2) when null

bool is_temporary_name(const std::string& name, const std::string& prefix) {
  return name.size() == prefix.size() + kRandomDigits && name.starts_with(prefix) &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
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

}  // namespace

void ReplacementFile::discard() {
  fd_.close();
  if (!name_.empty()) unlink(name_.c_str());
  name_.clear();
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
    fd_.reset(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd_.valid()) {
      if (errno != EEXIST) return errno;
      continue;
    }
    // Between the create and the lock, another save's clean-up may judge the new
    // file a leftover: then this name is given up for another one.
    const int error = hold_as_live(fd_.get());
    if (error == 0 && names_file(name, fd_.get())) {
      name_ = name;
      return 0;
    }
    fd_.close();
    if (error != 0 && error != EAGAIN) {
      unlink(name.c_str());
      return error;
    }
  }
  return EEXIST;
}

int ReplacementFile::put_in_place() {
  if (name_.empty()) {
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(fd_.get());
    for (int attempt = 0; name_.empty(); ++attempt) {
      const std::string name = temporary_name();
      if (linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = name;
      } else if (errno != EEXIST || attempt + 1 >= kTemporaryAttempts) {
        return errno;
      }
    }
  }
  // A second descriptor keeps the lock over the rename, so that the file is never
  // a leftover while it has its temporary name; the first one's close still
  // reports a failure before the old file is replaced.
  const FileDescriptor keeper(fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
  if (!keeper.valid()) return errno;
  if (const int error = fd_.close()) return error;
  const int renamed = renaming != nullptr ? renaming(name_.c_str(), target_.c_str())
                                          : rename(name_.c_str(), target_.c_str());
  if (renamed != 0) return errno;
  name_.clear();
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
  return target_ + kTemporaryInfix + digits;
}

// A leftover is a file of our own name pattern that no live save holds: it can be
// locked. The shared lock, held over the removal, keeps a save that is just
// starting from taking the file as its own meanwhile. A file this process cannot
// open is left alone.
void ReplacementFile::remove_leftovers(const std::string& target) {
  const std::string prefix = name_of(target) + kTemporaryInfix;
  DIR* listing = opendir(directory_of(target).c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    if (!is_temporary_name(entry->d_name, prefix)) continue;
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
