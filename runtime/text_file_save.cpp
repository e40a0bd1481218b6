#include "runtime/text_file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "runtime/errors.h"
#include "runtime/posix_file.h"
#include "runtime/replacement_file.h"

namespace tavelorin {

namespace {

constexpr int kMaxSymlinkHops = 40;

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

bool is_refusal(int error) { return error == EACCES || error == EPERM; }

// Writes `data` into a new file and renames it over `target`; `old` is the file
// being replaced, null when there is none. Returns false, having changed nothing,
// where only writing in place keeps the file what it was. Throws IoError.
bool replace_file(const std::string& target, const std::string& data, const struct stat* old) {
  ReplacementFile::remove_leftovers(target);
  ReplacementFile replacement(target);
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
