#pragma once
// Where bytes go, one piece after another: a file being saved, a descriptor. A
// writer of a format (CSV rows, a workbook) writes to a sink and knows no more of
// where its bytes end up.
#include <string_view>

namespace tavelorin {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes the bytes, or throws (IoError for a failed write).
  virtual void write(std::string_view bytes) = 0;
};

}  // namespace tavelorin
