#include "runtime/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace tavelorin {

namespace {

// A save's own files are named "<file>.tmp<pid>-<attempt>" beside the file.
constexpr const char* kTemporaryInfix = ".tmp";
constexpr int kTemporaryAttempts = 100;

std::string name_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process that a name of ours was made by, or 0 when the name is none of ours.
pid_t maker_of_temporary(const std::string& name, const std::string& prefix) {
  if (!name.starts_with(prefix)) return 0;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  pid_t pid = 0;
  const auto [after_pid, error] = std::from_chars(first, last, pid);
  if (error != std::errc() || pid <= 0 || after_pid == last || *after_pid != '-') return 0;
  unsigned attempt = 0;
  const auto [end, attempt_error] = std::from_chars(after_pid + 1, last, attempt);
  return attempt_error == std::errc() && end == last ? pid : 0;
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
    if (fd_.valid()) return 0;
    // A file system or kernel without nameless files takes a named one.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const std::string name = temporary_name(attempt);
    fd_.reset(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd_.valid()) {
      name_ = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int ReplacementFile::put_in_place() {
  if (name_.empty()) {
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(fd_.get());
    for (int attempt = 0; name_.empty(); ++attempt) {
      const std::string name = temporary_name(attempt);
      if (linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = name;
      } else if (errno != EEXIST || attempt + 1 >= kTemporaryAttempts) {
        return errno;
      }
    }
  }
  if (const int error = fd_.close()) return error;
  if (rename(name_.c_str(), target_.c_str()) != 0) return errno;
  name_.clear();
  return 0;
}

std::string ReplacementFile::temporary_name(int attempt) const {
  return target_ + kTemporaryInfix + std::to_string(getpid()) + "-" + std::to_string(attempt);
}

// A leftover is a name of our own pattern whose process is gone (or is this one,
// which is not saving anything else right now).
void ReplacementFile::remove_leftovers(const std::string& target) {
  const std::string directory = directory_of(target);
  const std::string prefix = name_of(target) + kTemporaryInfix;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    const pid_t maker = maker_of_temporary(entry->d_name, prefix);
    if (maker == 0) continue;
    if (maker == getpid() || (kill(maker, 0) != 0 && errno == ESRCH)) {
      unlinkat(dirfd(listing), entry->d_name, 0);
    }
  }
  closedir(listing);
}

}  // namespace tavelorin
