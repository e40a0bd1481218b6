#include "runtime/text_file_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "runtime/errors.h"
#include "runtime/posix_file.h"

namespace tavelorin {

namespace {

constexpr int kMaxSymlinkHops = 40;
// A save's own files are named "<file>.tmp<pid>-<attempt>" beside the file.
constexpr const char* kTemporaryInfix = ".tmp";
constexpr int kTemporaryAttempts = 100;

std::string directory_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a chain of symbolic links to the file that is to be replaced, so the
// link itself survives the save. A missing end of the chain is returned as is:
// the save creates it, as writing through the link would.
std::string final_target(std::string path) {
  for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) throw io_error_from_errno(errno);
    target.resize(static_cast<std::size_t>(length));
    path = target.starts_with('/') ? target : directory_of(path) + "/" + target;
  }
  throw io_error_from_errno(ELOOP);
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

// Removes the files that saves of `target` left behind when they were killed:
// names of our own pattern whose process is gone (or is this one, which is not
// saving anything else right now). Best effort: a name that cannot be removed
// stays.
void remove_stale_temporaries(const std::string& target) {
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

// The new file of a replacing save. It has no name while it is written where the
// system allows that (O_TMPFILE, named later through /proc), so that a save
// killed meanwhile leaves nothing behind; it is named beside the target only to
// be renamed over it at once.
class Replacement {
 public:
  explicit Replacement(const std::string& target) : target_(target) {}
  ~Replacement() {
    fd_.close();
    if (!name_.empty()) unlink(name_.c_str());
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Opens the new file; returns 0 or the errno of the refusal.
  int open() {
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
  int fd() const { return fd_.get(); }

  // Closes the written file and renames it over the target; returns 0 or an errno.
  int put_in_place() {
    if (name_.empty()) {
      const std::string by_descriptor = "/proc/self/fd/" + std::to_string(fd_.get());
      for (int attempt = 0; name_.empty(); ++attempt) {
        const std::string name = temporary_name(attempt);
        if (linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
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

 private:
  std::string temporary_name(int attempt) const {
    return target_ + kTemporaryInfix + std::to_string(getpid()) + "-" + std::to_string(attempt);
  }

  std::string target_;
  FileDescriptor fd_;
  std::string name_;  // empty while the file has no name
};

bool is_refusal(int error) { return error == EACCES || error == EPERM; }

// Writes `data` into a new file and renames it over `target`; `old` is the file
// being replaced, null when there is none. Returns false, having changed nothing,
// where only writing in place keeps the file what it was. Throws IoError.
bool replace_file(const std::string& target, const std::string& data, const struct stat* old) {
  remove_stale_temporaries(target);
  Replacement replacement(target);
  int error = replacement.open();
  if (error != 0) {
    if (old != nullptr && is_refusal(error)) return false;
    throw io_error_from_errno(error);
  }
  if (old != nullptr) {
    // Only a privileged process can give a file away, and otherwise only to a
    // group of its own: a file that would change hands is rewritten in place.
    // The mode comes second because a change of owner clears the set-id bits.
    if (fchown(replacement.fd(), old->st_uid, old->st_gid) != 0) return false;
    if (fchmod(replacement.fd(), old->st_mode & 07777) != 0) throw io_error_from_errno(errno);
  }
  std::size_t written = 0;
  error = write_all_at_start(replacement.fd(), data, written);
  if (error == 0 && fsync(replacement.fd()) != 0) error = errno;
  if (error == 0) error = replacement.put_in_place();
  // A sticky directory refuses to let another user's file be replaced, a mount
  // point refuses to be renamed over; writing in place may still be allowed.
  if (old != nullptr && (is_refusal(error) || error == EBUSY)) return false;
  if (error != 0) throw io_error_from_errno(error);

  // Make the rename itself durable; a directory that cannot be synced is no failure.
  const FileDescriptor directory(
      ::open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) fsync(directory.get());
  return true;
}

// Writes `data` over the regular file `target` without truncating it first, syncs,
// and only then cuts it to the new length. Until the new bytes are complete the
// file still starts with the old ones; on any failure the old bytes that were
// overwritten are put back before the error is thrown.
void rewrite_in_place(const std::string& target, const std::string& data) {
  FileDescriptor fd;
  if (const int error = open_regular_file(target, O_RDWR | O_NOFOLLOW, fd)) {
    throw io_error_from_errno(error);
  }
  struct stat info;
  if (fstat(fd.get(), &info) != 0) throw io_error_from_errno(errno);
  const auto old_size = static_cast<std::size_t>(info.st_size);

  std::string old_bytes(std::min(data.size(), old_size), '\0');
  if (const int error = read_all_at_start(fd.get(), old_bytes)) throw io_error_from_errno(error);

  std::size_t written = 0;
  int error = write_all_at_start(fd.get(), data, written);
  if (error == 0 && fsync(fd.get()) != 0) error = errno;
  if (error == 0 && data.size() < old_size &&
      ftruncate(fd.get(), static_cast<off_t>(data.size())) != 0) {
    error = errno;
  }
  if (error != 0) {
    std::size_t restored = 0;
    write_all_at_start(fd.get(), old_bytes.substr(0, std::min(written, old_bytes.size())),
                       restored);
    if (written > old_size && ftruncate(fd.get(), static_cast<off_t>(old_size)) != 0) {
      // Nothing more to try; the error below is what the user learns.
    }
    fsync(fd.get());
    throw io_error_from_errno(error);
  }
  // The new lines are durable since the first sync, so nothing after it turns the
  // save into a failure: this sync only makes the cut durable (an old tail is
  // never read), and the descriptor's close has nothing left to lose.
  fsync(fd.get());
}

}  // namespace

void write_text_file(const std::string& path, const std::vector<std::string>& lines) {
  std::string data;
  for (const auto& line : lines) {
    data += line;
    data += "\r\n";
  }

  const std::string target = final_target(path);
  struct stat old;
  if (lstat(target.c_str(), &old) != 0) {
    if (errno != ENOENT) throw io_error_from_errno(errno);
    replace_file(target, data, nullptr);
    return;
  }
  // A pipe, a device or a directory named like the file is neither replaced nor
  // written into.
  if (!S_ISREG(old.st_mode)) throw io_error_from_errno(EACCES);
  // A file the user may not write stays refused, although its directory would
  // let us replace it.
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) throw io_error_from_errno(errno);
  // A file with other names is one file under each: only writing in place keeps
  // them one.
  if (old.st_nlink > 1 || !replace_file(target, data, &old)) rewrite_in_place(target, data);
}

}  // namespace tavelorin
