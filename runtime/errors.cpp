#include "runtime/errors.h"

#include <cerrno>
#include <utility>

#include "runtime/cp932.h"

namespace tavelorin {

namespace {

std::string general_message(int code) { return cp932("I/O ｴﾗｰ (") + std::to_string(code) + ")"; }

// The table's number for an errno value, 0 when the table has none.
int table_code(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    // A directory where the file should be is refused like a locked file.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return 5;
    case ENOSPC:
    case EDQUOT:
      return 101;
    default:
      return 0;
  }
}

}  // namespace

IoError::IoError(int code) : Error(message_for(code)), code_(code) {}

IoError IoError::general(int os_error) { return IoError(os_error, general_message(os_error)); }

IoError IoError::denied(std::string cp932_message) { return IoError(5, std::move(cp932_message)); }

std::string IoError::message_for(int code) {
  switch (code) {
    case 2:
      return cp932("ﾌｧｲﾙが見つかりません");
    case 3:
      return cp932("不正なﾌｧｲﾙ名です");
    case 4:
      return cp932("ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます");
    case 5:
      return cp932("ﾌｧｲﾙへのｱｸｾｽが拒否されました");
    case 101:
      return cp932("ﾃﾞｨｽｸがいっぱいです");
    default:
      return general_message(code);
  }
}

IoError io_error_from_errno(int errno_value) {
  const int code = table_code(errno_value);
  return code != 0 ? IoError(code) : IoError::general(errno_value);
}

// The text is data, never a format: it is spliced in as bytes.
ConversionError::ConversionError(const std::string& text)
    : Error("'" + text + cp932("' は整数ではありません")) {}

}  // namespace tavelorin
