#pragma once
// The program's two kinds of failure. Both carry their message as a CP932 byte
// string without a trailing full stop; the application's error report adds it.
#include <exception>
#include <string>
#include <utility>

namespace tavelorin {

class Error : public std::exception {
 public:
  explicit Error(std::string cp932_message) : message_(std::move(cp932_message)) {}
  // The message in CP932 bytes.
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A failed open, read, write or close of a text file. code() is the error number
// of the table below; any other condition keeps the operating system's own number.
//   2 file not found, 3 path not found / bad name, 4 too many open files,
//   5 access denied, 101 disk full.
class IoError : public Error {
 public:
  explicit IoError(int code);
  // An operating-system error outside the table: its own number with the general
  // message, even where that number equals one of the table's (EIO is 5).
  static IoError general(int os_error);
  // Access denied (5), with a message of its own that says why.
  static IoError denied(std::string cp932_message);
  int code() const noexcept { return code_; }
  // The message shown for an error number ("ﾌｧｲﾙが見つかりません" for 2, ...).
  static std::string message_for(int code);

 private:
  IoError(int code, std::string cp932_message) : Error(std::move(cp932_message)), code_(code) {}
  int code_;
};

// Builds the I/O error for an errno value of the C library: the table's number
// where the table has one, otherwise the general error with the system's number.
IoError io_error_from_errno(int errno_value);

// The integer conversion rejected a text. Message: "'%s' は整数ではありません"
// with the whole text (CP932 bytes) in place of %s.
class ConversionError : public Error {
 public:
  explicit ConversionError(const std::string& text);
};

}  // namespace tavelorin
