#include "runtime/safe_save.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "runtime/cp932.h"
#include "runtime/errors.h"
#include "runtime/posix_file.h"
#include "runtime/replacement_file.h"

namespace tavelorin {

namespace {

constexpr int kMaxSymlinkHops = 40;
// No link is longer than a path may be; this only bounds the search for its end.
constexpr std::size_t kLongestLink = std::size_t{1} << 20;

// The whole text of the symbolic link `path`. Its reported size is only a hint:
// the links under /proc report 0 or 64 bytes whatever they hold.
std::string link_text(const std::string& path, const struct stat& link) {
  std::size_t size = std::max<std::size_t>(static_cast<std::size_t>(link.st_size) + 1, 256);
  for (;;) {
    std::string text(size, '\0');
    const ssize_t length = readlink(path.c_str(), text.data(), text.size());
    if (length < 0) throw io_error_from_errno(errno);
    if (static_cast<std::size_t>(length) < size) {
      text.resize(static_cast<std::size_t>(length));
      return text;
    }
    if (size >= kLongestLink) throw io_error_from_errno(ENAMETOOLONG);
    size *= 2;
  }
}

// Refuses a link that the system would not follow for this user either: one in a
// sticky folder that everyone may write to, belonging neither to the user nor to
// the folder's owner.
void check_link_may_be_followed(const std::string& path, const struct stat& link) {
  struct stat folder;
  if (stat(directory_of(path).c_str(), &folder) != 0) throw io_error_from_errno(errno);
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  const uid_t user = geteuid();
  if (shared && link.st_uid != user && link.st_uid != folder.st_uid) {
    throw IoError::denied(
        cp932("共有フォルダーにあるほかのユーザーのシンボリックリンクなので、たどりません。"
              "別の名前で保存してください"));
  }
}

// Follows a chain of symbolic links to the file that is to be replaced, so the
// link itself survives the save. A missing end of the chain is returned as is:
// the save creates it, as writing through the link would.
std::string final_target(std::string path) {
  for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    check_link_may_be_followed(path, info);
    const std::string target = link_text(path, info);
    path = target.starts_with('/') ? target : directory_of(path) + "/" + target;
  }
  throw io_error_from_errno(ELOOP);
}

bool is_refusal(int error) { return error == EACCES || error == EPERM; }

// What keeps a file from being replaced whole by a new one renamed over it.
enum class Obstacle {
  kNone,
  kHardLinks,          // the other names would keep the old file
  kOwner,              // the new file cannot be given the old one's owner and group
  kStickyFolder,       // a sticky folder lets only the owners replace a file
  kMountPoint,         // a file mounted over is never renamed over
  kFolderKeepsNames,   // a new file's name could never be removed again
  kFolderTakesNoFile,  // no new file can be made beside the old one
};

// The plain message that refuses an output for `obstacle` and suggests a way out.
IoError refusal(Obstacle obstacle) {
  const char* why = "";
  const char* instead = "別の名前で保存してください";
  switch (obstacle) {
    case Obstacle::kHardLinks:
      why = "ほかの名前 (ハードリンク) からも開かれるファイルなので、丸ごと置き換えられません。";
      break;
    case Obstacle::kOwner:
      why = "ほかのユーザーかグループのファイルなので、持ち主を変えずに丸ごと置き換えられません。";
      break;
    case Obstacle::kStickyFolder:
      why = "共有フォルダーにあるほかのユーザーのファイルなので、置き換えられません。";
      break;
    case Obstacle::kMountPoint:
      why = "マウントされたファイルなので、丸ごと置き換えられません。";
      break;
    case Obstacle::kFolderKeepsNames:
      why = "フォルダーが追記専用 (append-only) なので、ファイルを丸ごと置き換えられません。";
      instead = "別のフォルダーに保存してください";
      break;
    case Obstacle::kFolderTakesNoFile:
      why = "フォルダーに新しいファイルを作れないので、丸ごと置き換えられません。";
      instead = "別のフォルダーに保存してください";
      break;
    case Obstacle::kNone:
      break;
  }
  return IoError::denied(cp932(std::string(why) + instead));
}

// Whether the sticky directory of `target` refuses to let it be renamed over: it
// lets only the owner of the file or of the directory replace it.
bool sticky_folder_refuses(const std::string& target, const struct stat& old) {
  struct stat directory;
  if (stat(directory_of(target).c_str(), &directory) != 0) return false;
  const uid_t user = geteuid();
  return (directory.st_mode & S_ISVTX) != 0 && old.st_uid != user && directory.st_uid != user;
}

// Whether a file is mounted over `target` (a file bind-mounted into a container,
// say): a mount point is never renamed over.
bool is_mount_point(const std::string& target) {
  struct statx attributes;
  return statx(AT_FDCWD, target.c_str(), AT_SYMLINK_NOFOLLOW, 0, &attributes) == 0 &&
         (attributes.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
         (attributes.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// Whether the directory never lets a name go once it is made (the append-only or
// the immutable attribute): a new file named there could be neither renamed over
// the target nor removed again.
bool directory_keeps_names(const std::string& directory) {
  const FileDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  int flags = 0;
  return folder.valid() && ioctl(folder.get(), FS_IOC_GETFLAGS, &flags) == 0 &&
         (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

// Decides, before a byte is written, whether the file can be replaced whole. For
// kNone, `replacement` is open and carries the old file's owner, group and mode;
// otherwise nothing is named or written. Throws IoError for a file that may not be
// saved at all.
Obstacle prepare_replacement(const std::string& target, ReplacementFile& replacement) {
  struct stat old;
  const bool exists = lstat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) throw io_error_from_errno(errno);
  if (exists) {
    // A pipe, a device or a directory named like the file is neither replaced nor
    // written into.
    if (!S_ISREG(old.st_mode)) throw io_error_from_errno(EACCES);
    // A file the user may not write stays refused, although its directory would
    // let us replace it.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      throw io_error_from_errno(errno);
    }
    if (old.st_nlink > 1) return Obstacle::kHardLinks;
    if (sticky_folder_refuses(target, old)) return Obstacle::kStickyFolder;
    if (is_mount_point(target)) return Obstacle::kMountPoint;
  }
  if (directory_keeps_names(directory_of(target))) return Obstacle::kFolderKeepsNames;

  ReplacementFile::remove_leftovers(target);
  if (const int error = replacement.open()) {
    if (exists && is_refusal(error)) return Obstacle::kFolderTakesNoFile;
    throw io_error_from_errno(error);
  }
  if (!exists) return Obstacle::kNone;
  // Only a privileged process can give a file away, and otherwise only to a group
  // of its own. The mode comes second because a change of owner clears the set-id
  // bits.
  if (fchown(replacement.fd(), old.st_uid, old.st_gid) != 0 ||
      fchmod(replacement.fd(), old.st_mode & 07777) != 0) {
    replacement.discard();
    return Obstacle::kOwner;
  }
  return Obstacle::kNone;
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

// Opens `target` for rewriting in place, or creates it where it is missing;
// `created` tells which.
int open_for_rewriting(const std::string& target, FileDescriptor& fd, bool& created) {
  created = false;
  const int error = open_regular_file(target, O_RDWR | O_NOFOLLOW, fd);
  if (error != ENOENT) return error;
  fd.reset(::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (fd.valid()) {
    created = true;
    return 0;
  }
  // Made by another process in the meantime: rewritten as any existing file.
  return errno == EEXIST ? open_regular_file(target, O_RDWR | O_NOFOLLOW, fd) : errno;
}

// Writes `data` over the regular file `target` without truncating it first, syncs,
// and only then cuts it to the new length. Until the new bytes are complete the
// file still starts with the old ones; on any failure the old bytes that were
// overwritten are put back before the error is thrown. A missing file is created,
// and removed again on failure (emptied where its directory keeps every name).
void rewrite_in_place(const std::string& target, std::string_view data) {
  FileDescriptor fd;
  bool created = false;
  if (const int error = open_for_rewriting(target, fd, created)) throw io_error_from_errno(error);
  // Held until the descriptor closes: no load reads the file half rewritten, and no
  // other in-place save interleaves its bytes with these.
  if (const int error = lock_whole_file(fd.get(), FileLock::Exclusive, kFileLockPatience)) {
    if (created && unlink(target.c_str()) != 0 && ftruncate(fd.get(), 0) != 0) {
      // Nothing more to try; the error below is what the user learns.
    }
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
    if (created && unlink(target.c_str()) == 0) throw io_error_from_errno(error);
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

// The replacing route for bytes given whole: 0 once they are in place, or the
// errno of the step that failed (the new file is then still there to discard).
int replace_with(const std::string& target, ReplacementFile& replacement, std::string_view data) {
  std::size_t written = 0;
  if (const int error = write_all_at_start(replacement.fd(), data, written)) return error;
  return put_replacement_in_place(target, replacement);
}

}  // namespace

void write_text_file(const std::string& path, const std::vector<std::string>& lines) {
  std::string data;
  for (const auto& line : lines) {
    data += line;
    data += "\r\n";
  }
  save_or_rewrite_file(path, data);
}

struct SaveStream::State {
  explicit State(const std::string& path) : target(final_target(path)), replacement(target) {
    if (const Obstacle obstacle = prepare_replacement(target, replacement);
        obstacle != Obstacle::kNone) {
      throw refusal(obstacle);
    }
    buffer.reserve(kSaveBufferBytes);
  }

  std::string target;
  ReplacementFile replacement;
  std::size_t written = 0;  // the bytes in the new file so far
  std::string buffer;       // the bytes to write after them
  std::optional<IoError> failure;
  bool committed = false;

  [[noreturn]] void give_up(const IoError& error) {
    failure = error;
    replacement.discard();
    buffer = std::string();
    throw error;
  }
  void check_usable() const {
    if (failure) throw *failure;
    if (committed) throw io_error_from_errno(EBADF);  // a save is committed once
  }
  void write_through(std::string_view bytes) {
    std::size_t done = 0;
    const int error = write_all_at(replacement.fd(), bytes, written, done);
    written += done;
    if (error != 0) give_up(io_error_from_errno(error));
  }
};

SaveStream::SaveStream(const std::string& path) : state_(std::make_unique<State>(path)) {}

SaveStream::~SaveStream() = default;  // a new file not renamed over the target is discarded

void SaveStream::write(std::string_view bytes) {
  State& state = *state_;
  state.check_usable();
  if (state.buffer.size() + bytes.size() <= kSaveBufferBytes) {
    state.buffer.append(bytes);
    return;
  }
  state.write_through(state.buffer);
  state.buffer.clear();
  if (bytes.size() < kSaveBufferBytes) {
    state.buffer.append(bytes);
  } else {
    state.write_through(bytes);
  }
}

void SaveStream::commit() {
  State& state = *state_;
  state.check_usable();
  state.write_through(state.buffer);
  state.buffer = std::string();
  if (const int error = put_replacement_in_place(state.target, state.replacement)) {
    state.give_up(io_error_from_errno(error));
  }
  state.committed = true;
}

void save_file(const std::string& path, std::string_view data) {
  SaveStream save(path);
  save.write(data);
  save.commit();
}

void save_or_rewrite_file(const std::string& path, std::string_view data) {
  const std::string target = final_target(path);
  {
    ReplacementFile replacement(target);
    if (prepare_replacement(target, replacement) == Obstacle::kNone &&
        replace_with(target, replacement, data) == 0) {
      return;
    }
  }  // a new file that failed on its way is removed here, whatever the reason was
  // Wherever writing works, rewriting in place does too: a file system that
  // refuses to replace a file by rename (some FUSE and network mounts) or runs out
  // of room for a second copy of it still gets its save, with the old bytes put
  // back if this fails as well.
  rewrite_in_place(target, data);
}

}  // namespace tavelorin
