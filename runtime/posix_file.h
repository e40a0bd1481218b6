#pragma once
// Thin helpers over POSIX file descriptors, shared by the text-file reader and the
// safe save. They speak the system's language: each returns 0 or the errno of its
// failure, and the caller turns that into the program's IoError.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavelorin {

// The directory part of a path: "." for a bare name, "/" for a name in the root.
std::string directory_of(const std::string& path);

// Owns a file descriptor; closes it when destroyed.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset(int fd) {
    close();
    fd_ = fd;
  }
  // Closes now; returns 0 or the errno of the close.
  int close();
  // Gives the descriptor up without closing it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Opens `path` with `flags` (O_CLOEXEC, O_NONBLOCK and O_NOCTTY are added) only if
// it is a regular file; anything else is EACCES. The name is looked at before it is
// opened, so that a device is never even opened (opening some has effects), and what
// was opened is looked at again, in case the name changed in between. O_NONBLOCK
// keeps a pipe from holding the open until a writer comes.
int open_regular_file(const std::string& path, int flags, FileDescriptor& file);

// How long a load or an in-place save waits for the other to finish before it
// gives up as access denied. A save holds its lock for two syncs of a small file;
// what holds one far longer is stuck or hostile.
inline constexpr std::chrono::milliseconds kFileLockPatience{5000};

enum class FileLock { Shared, Exclusive };

// Takes an open-file-description lock on the whole file, waiting up to `patience`
// for a conflicting one to go. Such locks belong to the opened file, not to the
// process, so they hold between threads of one process as between processes. A
// shared lock needs `fd` open for reading, an exclusive one for writing. The lock
// lasts until the last descriptor of the opened file closes; after a failure, close
// `fd` (a wait given up may still be granted the lock later).
// Returns 0, EACCES when a conflicting lock stayed all that time, or the errno of
// the failure. A file system that keeps no locks gives no protection and no error.
int lock_whole_file(int fd, FileLock kind, std::chrono::milliseconds patience);

// Takes that lock only if it is free now: 0, EAGAIN when another holds a
// conflicting one, or the errno of the failure.
int try_lock_whole_file(int fd, FileLock kind);

// Whether a lock's failure means that the file system keeps no locks at all.
bool locks_unsupported(int error);

// Reads up to `size` bytes at the file position into `buffer`; `read` is set to the
// count, 0 at the end of the file.
int read_some(int fd, char* buffer, std::size_t size, std::size_t& read);

// Reads `bytes.size()` bytes from offset 0; EIO when the file is shorter than that.
int read_all_at_start(int fd, std::string& bytes);

// Writes all of `data` at `offset`; `written` counts how much of it went in, also
// when the write fails part way.
int write_all_at(int fd, std::string_view data, std::size_t offset, std::size_t& written);

// The same at offset 0.
inline int write_all_at_start(int fd, std::string_view data, std::size_t& written) {
  return write_all_at(fd, data, 0, written);
}

}  // namespace tavelorin
