#include "platform/sound_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <system_error>
#include <utility>

namespace ui {

std::vector<std::filesystem::path> sound_files(const std::string& name,
                                               const std::filesystem::path& working,
                                               const std::filesystem::path& ours) {
  std::vector<std::filesystem::path> files;
  const auto add_if_there = [&files](std::filesystem::path file) {
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) files.push_back(std::move(file));
  };
  for (const std::string_view extension : {".wav", ".oga"}) {
    add_if_there(working / (name + std::string(extension)));
  }
  add_if_there(ours / (name + ".oga"));
  return files;
}

std::filesystem::path own_sounds_directory(const std::filesystem::path& program) {
  return program.parent_path().parent_path() / "share" / "tavelorin" / "sounds";
}

SoundFile::SoundFile(const std::filesystem::path& path) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer.
  descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor_ < 0) return;
  struct stat status {};
  if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor_);
    descriptor_ = -1;
    return;
  }
  identity_ = {status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
               status.st_mtim.tv_nsec};
}

SoundFile::~SoundFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::string SoundFile::path_for_library() const {
  // Opening this opens the file itself, not a name: a new open file of the same
  // file, with the library's own flags.
  return "/proc/self/fd/" + std::to_string(descriptor_);
}

}  // namespace ui
