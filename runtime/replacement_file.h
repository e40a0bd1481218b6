#pragma once
// The new file of a replacing save, written beside the file it replaces and
// renamed over it.
#include <string>

#include "runtime/posix_file.h"

namespace tavelorin {

// It has no name while it is written where the system allows that (O_TMPFILE,
// named later through /proc), so that a save killed meanwhile leaves nothing
// behind; it is named beside the target only to be renamed over it at once.
// Destroyed before that, it leaves no file behind. From its open to its rename it
// holds an exclusive lock, which tells every other save that it is alive.
//
// Where it needs a name from the start (a FUSE mount, no /proc), an interrupt,
// a termination or a hang-up of a process that leaves those signals to the
// system removes the name before the process ends; after a kill, the next save
// in that folder removes it (see remove_leftovers).
class ReplacementFile {
 public:
  explicit ReplacementFile(const std::string& target) : target_(target) {}
  ~ReplacementFile() { discard(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Opens the new file; returns 0 or the errno of the refusal.
  int open();
  int fd() const { return fd_.get(); }
  // Gives the new file up: closed, and removed if it has a name.
  void discard();

  // Closes the written file and renames it over the target; returns 0 or an errno.
  int put_in_place();

  // Removes the files that saves in the folder of `target` left behind when they
  // were killed, whatever file they were saving, judged by their lock alone, so
  // that a live save in another process, container or pid namespace keeps its
  // file. Best effort: a name that cannot be removed stays.
  static void remove_leftovers(const std::string& target);

  // Test seam: replaces the rename that puts the new file in place, so that a test
  // can make it fail as a file system may (EXDEV, EBUSY, EIO...). The function
  // answers as rename(2) does: 0, or -1 with errno set. nullptr restores rename(2).
  using RenameFunction = int (*)(const char* from, const char* to);
  static void replace_rename_for_tests(RenameFunction rename_function);

 private:
  std::string temporary_name() const;
  // Gives the file the name `name` by `make_name` (0 or an errno), and keeps the
  // name known to the signal handler for as long as it exists.
  template <typename MakeName>
  int take_name(const std::string& name, MakeName make_name);
  void forget_name();

  std::string target_;
  FileDescriptor fd_;
  std::string name_;      // empty while the file has no name
  int signal_slot_ = -1;  // where the signal handler finds the name, if anywhere
};

}  // namespace tavelorin
