#pragma once
// The safe save of a file, whatever bytes it holds. Only a regular file is written: a pipe, a
// device, a socket or a directory in the file's place is refused as access denied (5), without
// waiting on it and without touching it.
#include <memory>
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
// could not be given its owner, group and mode, when the directory takes no new
// file or keeps every name once made (the append-only attribute), or when the
// rename is refused. The same happens whenever the replacing route fails after its
// new file was made, for whatever reason (a file system that refuses renames, a
// disk too full for a second copy): the new file is removed and the old one
// rewritten in place. In place, the new bytes are written over the old ones,
// synced, and only then is the file cut to the new length (a reader of as many
// lines as were written never reaches an old tail left by a kill); a failed write
// puts the old bytes back, and a file that was missing is removed again.
//
// Throws IoError when both routes fail; then the old file is as it was, and no
// file of the save's is left behind. Leftovers of an earlier save that was killed
// are removed.
void save_file(const std::string& path, std::string_view bytes);

// The same save for bytes that come piece by piece (a file of any length, made
// as it is written), with the same promise: until commit() the file holds its
// old bytes; after it, the new ones; never a mix.
//
// The route is chosen when the stream is made. On the usual one each piece goes
// straight into the new file, so memory stays small however long the file grows.
// Where the file is rewritten in place instead, the old bytes must stay
// restorable until the new ones are whole, so the pieces are gathered in memory
// and written at commit().
//
// A stream destroyed without commit(), or after a failure, leaves the old file
// as it was and no file of its own behind. The constructor, write() and commit()
// throw IoError; after one has, the save is given up, and a later write() or
// commit() throws the same error again.
class SaveStream {
 public:
  explicit SaveStream(const std::string& path);
  ~SaveStream();
  SaveStream(const SaveStream&) = delete;
  SaveStream& operator=(const SaveStream&) = delete;

  void write(std::string_view bytes);
  void commit();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Saves `lines`, each followed by CR LF, by save_file.
void write_text_file(const std::string& path, const std::vector<std::string>& lines);

}  // namespace tavelorin
