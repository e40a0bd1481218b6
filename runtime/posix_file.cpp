#include "runtime/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace tavelorin {

std::string directory_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int FileDescriptor::close() {
  const int fd = fd_;
  fd_ = -1;
  return fd >= 0 && ::close(fd) != 0 ? errno : 0;
}

int open_regular_file(const std::string& path, int flags, FileDescriptor& file) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return EACCES;
  FileDescriptor opened(open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!opened.valid()) return errno;
  if (fstat(opened.get(), &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return EACCES;
  file.reset(opened.release());
  return 0;
}

namespace {

// Where a wait for a lock is kept: by the caller while it waits, and by the thread
// that waits in the kernel, which may outlive the caller's patience.
struct LockWait {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  int error = 0;
};

struct flock whole_file(FileLock kind) {
  struct flock lock {};
  lock.l_type = kind == FileLock::Shared ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;  // l_start 0 and l_len 0: the whole file, however long
  return lock;
}

}  // namespace

bool locks_unsupported(int error) {
  return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP;
}

int try_lock_whole_file(int fd, FileLock kind) {
  struct flock lock = whole_file(kind);
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  return errno == EACCES ? EAGAIN : errno;
}

int lock_whole_file(int fd, FileLock kind, std::chrono::milliseconds patience) {
  const int error = try_lock_whole_file(fd, kind);
  if (error != EAGAIN) return locks_unsupported(error) ? 0 : error;

  // The kernel waits fairly (a waiter is woken when the holder lets go, where a
  // loop of tries would starve behind saves that follow one another), but it has no
  // time limit: a thread of its own waits there, on a second descriptor of the same
  // opened file, and the lock it gets belongs to that opened file.
  const int waiter_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (waiter_fd < 0) return errno;
  const auto wait = std::make_shared<LockWait>();
  try {
    std::thread([wait, waiter_fd, lock = whole_file(kind)]() mutable {
      int error = 0;
      while (fcntl(waiter_fd, F_OFD_SETLKW, &lock) != 0) {
        if (errno == EINTR) continue;
        error = errno;
        break;
      }
      ::close(waiter_fd);  // the lock stays with the caller's descriptor, if it is open
      const std::lock_guard guard(wait->mutex);
      wait->done = true;
      wait->error = error;
      wait->finished.notify_one();
    }).detach();
  } catch (const std::system_error&) {
    ::close(waiter_fd);
    return EAGAIN;
  }
  std::unique_lock guard(wait->mutex);
  if (!wait->finished.wait_for(guard, patience, [&] { return wait->done; })) return EACCES;
  return wait->error;
}

int read_some(int fd, char* buffer, std::size_t size, std::size_t& read) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    read = static_cast<std::size_t>(n);
    return 0;
  }
}

int read_all_at_start(int fd, std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int write_all_at(int fd, std::string_view data, std::size_t offset, std::size_t& written) {
  written = 0;
  while (written < data.size()) {
    const ssize_t n = pwrite(fd, data.data() + written, data.size() - written,
                             static_cast<off_t>(offset + written));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace tavelorin
