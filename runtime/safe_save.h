#pragma once
// The safe save of a file, whatever bytes it holds. Only a regular file is
// written: a pipe, a device, a socket or a directory in the file's place is
// refused as access denied (5), without waiting on it and without touching it.
//
// A symbolic link keeps pointing where it did: its target is replaced. In a
// sticky folder that everyone may write to (such as /tmp), a link is followed
// only where the system itself would follow it: when it belongs to the user or
// to the folder's owner. Another's link there is refused (5) with a message that
// says so, for it may have been planted to turn the save against a file of the
// user's elsewhere.
//
// There are two saves. Both write the bytes to a new file in the same directory,
// sync it and rename it over the old one; the new file takes over the old one's
// owner, group and permissions. They differ where that cannot be done: an output
// (a CSV, a workbook, a journal) is then refused before a byte is written, while
// the winning numbers are written over the old bytes in place.
//
// The new file has no name until it is renamed where the system allows that.
// Where it needs one from the start (a FUSE mount, no /proc), an interrupt or a
// termination removes it before the process ends, and the next save in that
// folder, of whatever file, removes one that a killed save left behind.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/byte_sink.h"

namespace tavelorin {

// The save of an output, its bytes given piece by piece, in bounded memory
// however long the file grows: until commit() the file holds its old bytes (or
// is missing, if it was); after it, the new ones; never a mix, whenever the
// process is killed.
//
// A file that cannot be replaced whole is refused when the stream is made,
// before a byte is written, with a plain message that says why and suggests
// another name (IoError 5): a file with other hard links (they would keep the old
// bytes), another user's file (it cannot be given back to its owner), a file in a
// folder that takes no new file, or in a sticky folder where only its owner may
// replace it, a file mounted over, and a file in a folder that never lets a name
// go (the append-only attribute).
//
// A stream destroyed without commit(), or after a failure, leaves the old file
// as it was and no file of its own behind. The constructor, write() and commit()
// throw IoError; after one has, the save is given up, and a later write() or
// commit() throws the same error again. Pieces are gathered up to kSaveBufferBytes
// before they are written, so a failed write may be told by a later call.
class SaveStream : public ByteSink {
 public:
  static constexpr std::size_t kSaveBufferBytes = 64 * 1024;

  explicit SaveStream(const std::string& path);
  ~SaveStream() override;
  SaveStream(const SaveStream&) = delete;
  SaveStream& operator=(const SaveStream&) = delete;

  void write(std::string_view bytes) override;
  void commit();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Saves an output whose bytes are given whole, by SaveStream.
void save_file(const std::string& path, std::string_view bytes);

// The save of the winning numbers, a small file the program must be able to save
// wherever it may be written at all. Where the file cannot be replaced whole (the
// cases SaveStream refuses), and whenever the replacing route fails after its new
// file was made, for whatever reason (a file system that refuses renames, a disk
// too full for a second copy), the new file is removed and the old one rewritten
// in place: the new bytes are written over the old ones, synced, and only then is
// the file cut to the new length (a reader of as many lines as were written never
// reaches an old tail left by a kill); a failed write puts the old bytes back,
// and a file that was missing is removed again. A folder that never lets a name
// go is written in place from the start, so that no file is ever named there.
//
// Throws IoError when both routes fail; then the old file is as it was, and no
// file of the save's is left behind.
void save_or_rewrite_file(const std::string& path, std::string_view bytes);

// Saves `lines`, each followed by CR LF, by save_or_rewrite_file.
void write_text_file(const std::string& path, const std::vector<std::string>& lines);

}  // namespace tavelorin
