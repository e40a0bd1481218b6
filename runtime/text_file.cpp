#include "runtime/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "runtime/errors.h"

namespace tavelorin {

namespace {

constexpr int kCtrlZ = 0x1A;
constexpr int kMaxSymlinkHops = 40;

std::string directory_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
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

// Writes all of `data`; returns 0 or the errno of the failed write.
int write_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Writes, syncs and closes `fd`, which is closed in any case; returns 0 or an errno.
int finish_file(int fd, const std::string& data) {
  int error = write_all(fd, data);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  return error;
}

// Creates a fresh file next to `target` that nobody else uses.
int create_temporary(const std::string& target, std::string& temp_path) {
  for (int attempt = 0;; ++attempt) {
    temp_path = target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const int fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || attempt >= 100) return fd;
  }
}

// The old way, kept for a directory that takes no new file: truncate and rewrite.
void rewrite_in_place(const std::string& target, const std::string& data) {
  const int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) throw io_error_from_errno(errno);
  if (const int error = finish_file(fd, data)) throw io_error_from_errno(error);
}

}  // namespace

TextFileReader::TextFileReader(const std::string& path) {
  file_ = std::fopen(path.c_str(), "rbe");
  if (file_ == nullptr) throw io_error_from_errno(errno);
}

TextFileReader::~TextFileReader() {
  if (file_ != nullptr) std::fclose(file_);
}

int TextFileReader::next_byte() {
  if (data_ended_) return -1;
  const int c = std::getc(file_);
  if (c == EOF && std::ferror(file_)) throw io_error_from_errno(errno);
  if (c == EOF || c == kCtrlZ) {
    data_ended_ = true;
    return -1;
  }
  return c;
}

std::string TextFileReader::read_line() {
  std::string line;
  for (;;) {
    const int c = next_byte();
    if (c < 0) return line;
    if (c == '\r') {
      const int after = next_byte();
      if (after >= 0 && after != '\n') std::ungetc(after, file_);
      return line;
    }
    line += static_cast<char>(c);
  }
}

void TextFileReader::close() {
  std::FILE* file = file_;
  file_ = nullptr;
  if (file != nullptr && std::fclose(file) != 0) throw io_error_from_errno(errno);
}

void write_text_file(const std::string& path, const std::vector<std::string>& lines) {
  std::string data;
  for (const auto& line : lines) {
    data += line;
    data += "\r\n";
  }

  const std::string target = final_target(path);
  struct stat old_file;
  std::optional<struct stat> existing;
  if (stat(target.c_str(), &old_file) == 0) {
    if (S_ISDIR(old_file.st_mode)) throw io_error_from_errno(EISDIR);
    // A file the user may not write stays refused, although its directory would
    // let us replace it.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      throw io_error_from_errno(errno);
    }
    existing = old_file;
  }

  std::string temp_path;
  const int fd = create_temporary(target, temp_path);
  if (fd < 0) {
    const int error = errno;
    if (existing && (error == EACCES || error == EPERM)) return rewrite_in_place(target, data);
    throw io_error_from_errno(error);
  }
  int error = 0;
  if (existing) {
    // The replacement takes over the old file's owner where we may (only a
    // privileged process can give a file away) and its mode; the mode comes second
    // because a change of owner clears the set-id bits.
    if (fchown(fd, existing->st_uid, existing->st_gid) != 0) {
      // Keeping our own ownership is no failure.
    }
    if (fchmod(fd, existing->st_mode & 07777) != 0) error = errno;
  }
  if (error == 0) {
    error = finish_file(fd, data);
  } else {
    ::close(fd);
  }
  if (error == 0 && rename(temp_path.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temp_path.c_str());
    throw io_error_from_errno(error);
  }
  // Make the rename itself durable; a directory that cannot be synced is no failure.
  const int dir_fd = open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    fsync(dir_fd);
    ::close(dir_fd);
  }
}

}  // namespace tavelorin
