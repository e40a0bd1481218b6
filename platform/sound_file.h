#pragma once
// Where a sound's file is, and the file itself as the sound library is given it.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ui {

// The files that may play for a sound's name, in order: the user's `name.wav`
// and `name.oga` in `working`, then the program's `name.oga` in `ours`. Only
// regular files (or links to them) that exist are listed.
std::vector<std::filesystem::path> sound_files(const std::string& name,
                                               const std::filesystem::path& working,
                                               const std::filesystem::path& ours);

// Where the program's own sounds lie for a program at `program`:
// <prefix>/share/tavelorin/sounds for <prefix>/bin/tavelorin. The build tree
// keeps the same layout (build/main/tavelorin, build/share/tavelorin/sounds).
std::filesystem::path own_sounds_directory(const std::filesystem::path& program);

// A sound file opened and found to be a regular file. The library is handed
// this very file by the path of the open descriptor, not the name again: what
// lies under the name may change in between (a FIFO put there would block the
// library's open for good).
class SoundFile {
 public:
  // Which file, in which state: a file changed or replaced has another.
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified_seconds = 0;
    std::int64_t modified_nanoseconds = 0;
    bool operator==(const Identity&) const = default;
  };

  // Not open when nothing is there or it is no regular file. Never blocks.
  explicit SoundFile(const std::filesystem::path& path);
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  bool is_open() const { return descriptor_ >= 0; }
  const Identity& identity() const { return identity_; }
  // A name that opens this file for as long as the object lives.
  std::string path_for_library() const;

 private:
  int descriptor_ = -1;
  Identity identity_;
};

}  // namespace ui
