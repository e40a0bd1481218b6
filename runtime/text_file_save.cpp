#include "runtime/text_file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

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

// How a save puts its bytes into the file: a new file renamed over it, or the old
// file rewritten in place.
enum class SaveRoute { Replace, InPlace };

// Whether the directory would refuse to let `target` be renamed over, foreseen from
// the rules that refuse it: a sticky directory (such as /tmp) lets only the owner of
// the file or of the directory replace it, and a mount point is never renamed over
// (a file bind-mounted into a container, say).
bool rename_refused(const std::string& target, const struct stat& old) {
  struct stat directory;
  if (stat(directory_of(target).c_str(), &directory) != 0) return false;
  const uid_t user = geteuid();
  if ((directory.st_mode & S_ISVTX) != 0 && old.st_uid != user && directory.st_uid != user) {
    return true;
  }
  struct statx attributes;
  return statx(AT_FDCWD, target.c_str(), AT_SYMLINK_NOFOLLOW, 0, &attributes) == 0 &&
         (attributes.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
         (attributes.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// Decides, before a byte is written, how the save goes. A rename would change more
// than the content where the file has other hard links (they would keep the old
// file), where the new file cannot be given the old one's owner and group, where
// the directory takes no new file, and where it refuses the rename; these files are
// rewritten in place. For Replace, `replacement` is open and carries the old file's
// owner, group and mode. Throws IoError for a file that may not be saved at all.
SaveRoute choose_route(const std::string& target, ReplacementFile& replacement) {
  struct stat old;
  if (lstat(target.c_str(), &old) != 0) {
    if (errno != ENOENT) throw io_error_from_errno(errno);
    ReplacementFile::remove_leftovers(target);
    if (const int error = replacement.open()) throw io_error_from_errno(error);
    return SaveRoute::Replace;
  }
  // A pipe, a device or a directory named like the file is neither replaced nor
  // written into.
  if (!S_ISREG(old.st_mode)) throw io_error_from_errno(EACCES);
  // A file the user may not write stays refused, although its directory would
  // let us replace it.
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) throw io_error_from_errno(errno);
  if (old.st_nlink > 1 || rename_refused(target, old)) return SaveRoute::InPlace;

  ReplacementFile::remove_leftovers(target);
  if (const int error = replacement.open()) {
    if (is_refusal(error)) return SaveRoute::InPlace;
    throw io_error_from_errno(error);
  }
  // Only a privileged process can give a file away, and otherwise only to a group
  // of its own. The mode comes second because a change of owner clears the set-id
  // bits.
  if (fchown(replacement.fd(), old.st_uid, old.st_gid) != 0) {
    replacement.discard();
    return SaveRoute::InPlace;
  }
  if (fchmod(replacement.fd(), old.st_mode & 07777) != 0) throw io_error_from_errno(errno);
  return SaveRoute::Replace;
}

// Syncs the written new file and renames it over `target`; returns 0 or an errno.
int put_replacement_in_place(const std::string& target, ReplacementFile& replacement) {
  if (fsync(replacement.fd()) != 0) return errno;
  if (const int error = replacement.put_in_place()) return error;
  // Make the rename itself durable; a directory that cannot be synced is no failure.
  const FileDescriptor directory(
      ::open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) fsync(directory.get());
  return 0;
}

// Writes `data` over the regular file `target` without truncating it first, syncs,
// and only then cuts it to the new length. Until the new bytes are complete the
// file still starts with the old ones; on any failure the old bytes that were
// overwritten are put back before the error is thrown.
void rewrite_in_place(const std::string& target, std::string_view data) {
  FileDescriptor fd;
  if (const int error = open_regular_file(target, O_RDWR | O_NOFOLLOW, fd)) {
    throw io_error_from_errno(error);
  }
  // Held until the descriptor closes: no load reads the file half rewritten, and no
  // other in-place save interleaves its bytes with these.
  if (const int error = lock_whole_file(fd.get(), FileLock::Exclusive, kFileLockPatience)) {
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
  save_file(path, data);
}

struct SaveStream::State {
  explicit State(const std::string& path)
      : target(final_target(path)), replacement(target), route(choose_route(target, replacement)) {}

  std::string target;
  ReplacementFile replacement;
  SaveRoute route;
  std::size_t written = 0;  // Replace: the bytes in the new file so far
  std::string gathered;     // InPlace: the new bytes, written at commit
  std::optional<IoError> failure;
  bool committed = false;

  [[noreturn]] void give_up(const IoError& error) {
    failure = error;
    replacement.discard();
    gathered = std::string();
    throw error;
  }
  void check_usable() const {
    if (failure) throw *failure;
    if (committed) throw io_error_from_errno(EBADF);  // a save is committed once
  }
};

SaveStream::SaveStream(const std::string& path) : state_(std::make_unique<State>(path)) {}

SaveStream::~SaveStream() = default;  // a new file not renamed over the target is discarded

void SaveStream::write(std::string_view bytes) {
  State& state = *state_;
  state.check_usable();
  if (state.route == SaveRoute::InPlace) {
    state.gathered.append(bytes);
    return;
  }
  std::size_t written = 0;
  const int error = write_all_at(state.replacement.fd(), bytes, state.written, written);
  state.written += written;
  if (error != 0) state.give_up(io_error_from_errno(error));
}

void SaveStream::commit() {
  State& state = *state_;
  state.check_usable();
  if (state.route == SaveRoute::InPlace) {
    try {
      rewrite_in_place(state.target, state.gathered);
    } catch (const IoError& error) {
      state.give_up(error);
    }
  } else if (const int error = put_replacement_in_place(state.target, state.replacement)) {
    state.give_up(io_error_from_errno(error));
  }
  state.committed = true;
  state.gathered = std::string();
}

void save_file(const std::string& path, std::string_view data) {
  SaveStream save(path);
  save.write(data);
  save.commit();
}

}  // namespace tavelorin
