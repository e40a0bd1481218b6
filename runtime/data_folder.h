#pragma once
// The program's own data folder: where a start from the desktop's menu runs and
// keeps its number.dat. $XDG_DATA_HOME/tavelorin, by default
// ~/.local/share/tavelorin; a relative XDG_DATA_HOME is not used.
#include <string>

namespace tavelorin {

// The folder's path (it may not exist); empty when neither XDG_DATA_HOME nor
// HOME names a place.
std::string data_folder();

// Whether two paths name the same existing folder (links and spellings aside).
bool same_folder(const std::string& a, const std::string& b);

}  // namespace tavelorin
