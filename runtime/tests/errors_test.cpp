/*
 * Checks how io_error_from_errno turns an errno into the code and CP932 message the user sees.
 * Several errnos share one small code (EACCES, EROFS and EISDIR all give 5), while EFBIG and EIO
 * keep their own errno as code under a generic I/O message.
 */
#include "runtime/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "runtime/cp932.h"

namespace tavelorin {
namespace {

TEST(IoErrorTest, MapsOperatingSystemErrors) {
  const struct {
    int errno_value;
    int code;
    const char* message;
  } cases[] = {
      {ENOENT, 2, "ﾌｧｲﾙが見つかりません"},
      {ENOTDIR, 3, "不正なﾌｧｲﾙ名です"},
      {ENAMETOOLONG, 3, "不正なﾌｧｲﾙ名です"},
      {EMFILE, 4, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
      {EACCES, 5, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
      {EROFS, 5, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
      {EISDIR, 5, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
      {ENOSPC, 101, "ﾃﾞｨｽｸがいっぱいです"},
      {EFBIG, EFBIG, "I/O ｴﾗｰ (27)"},
      {EIO, EIO, "I/O ｴﾗｰ (5)"},  // the system's own 5 is no access denial
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errno_value);
    const IoError error = io_error_from_errno(c.errno_value);
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(error.message(), cp932(c.message));
  }
}

}  // namespace
}  // namespace tavelorin
