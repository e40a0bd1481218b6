#pragma once
// The safe save of a text file. Only a regular file is written: a pipe, a device,
// a socket or a directory in the file's place is refused as access denied (5),
// without waiting on it and without touching it.
#include <string>
#include <string_view>
#include <vector>

namespace tavelorin {

// Writes `bytes` to `path` so that neither a failure nor a kill at any moment
// destroys the old file: at every instant the file holds either its old bytes or
// the new ones.
//
// Normally the bytes go to a new file in the same directory, which is synced and
// renamed over `path`; it takes over the old file's owner, group and permissions.
// A symbolic link keeps pointing where it did (its target is replaced).
//
// The file is rewritten in place instead where a rename would change more than
// its content or is impossible: when it has other hard links, when the new file
// could not be given its owner and group, when the directory takes no new file,
// or when the rename is refused. In place, the new bytes are written over the old
// ones, synced, and only then is the file cut to the new length (a reader of as
// many lines as were written never reaches an old tail left by a kill); a failed
// write puts the old bytes back.
//
// Throws IoError; then the old file is as it was, and no file of the save's is
// left behind. Leftovers of an earlier save that was killed are removed.
void save_file(const std::string& path, std::string_view bytes);

// Saves `lines`, each followed by CR LF, by save_file.
void write_text_file(const std::string& path, const std::vector<std::string>& lines);

}  // namespace tavelorin
