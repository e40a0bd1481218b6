/*
 * Finds the data folder from the environment and tells whether two paths reach one existing
 * folder.
 */
#include "runtime/data_folder.h"

#include <sys/stat.h>

#include <cstdlib>

namespace tavelorin {

std::string data_folder() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home != nullptr && data_home[0] == '/') return std::string(data_home) + "/tavelorin";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/tavelorin";
  return {};
}

bool same_folder(const std::string& a, const std::string& b) {
  struct stat first = {};
  struct stat second = {};
  // An empty path or one that stat fails on gives false; otherwise equal device and inode numbers
  // match, so links and other spellings count as one folder.
  return !a.empty() && !b.empty() && ::stat(a.c_str(), &first) == 0 &&
         ::stat(b.c_str(), &second) == 0 && S_ISDIR(first.st_mode) &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace tavelorin
