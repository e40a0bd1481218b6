#include "cli/run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "cli/card_run.h"
#include "cli/item.h"
#include "cli/line_reader.h"
#include "cli/text_format.h"
#include "numbers/numbers.h"
#include "runtime/cp932.h"
#include "runtime/errors.h"
#include "runtime/text_file_save.h"

#ifndef TAVELORIN_VERSION
#define TAVELORIN_VERSION "unknown"
#endif

namespace tavelorin {
namespace {

constexpr const char* kArgumentsName = "(arguments)";
constexpr const char* kStandardInputName = "(standard input)";

// Standard error, unbuffered: a message is one write. A failing write is let go,
// there is nowhere left to tell of it.
void say(const std::string& text) {
  const std::string line = text + "\n";
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t wrote = ::write(2, line.data() + done, line.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

// The program's own messages are CP932 and lack the full stop the window adds.
std::string sentence(const Error& error) { return utf8_from_cp932(error.message()) + "."; }

class Runner {
 public:
  Runner(const Options& options, const WinNoTable& win_no)
      : options_(options),
        save_(open_save(options.output_file, save_refusal_)),
        stdout_(1),
        file_rows_(save_ ? Output(*save_) : Output(-1)),
        cards_(win_no, rows(options, save_ != nullptr),
               options.csv || !options.output_file.empty() ? RowFormat::kCsv : RowFormat::kText,
               options.output_file.empty() ? &stdout_ : &file_rows_, options.summary) {}

  int run() {
    cards_.set_time(std::time(nullptr));
    if (save_refusal_) report(options_.output_file + ": " + sentence(*save_refusal_));
    if (save_) {
      file_rows_.text().append(kCsvByteOrderMark);
      CsvWriter::append_header(file_rows_.text());
    } else if (options_.csv) {
      CsvWriter::append_header(stdout_.text());
    }
    std::uint64_t argument = 0;
    for (const Source& source : options_.sources) {
      switch (source.kind) {
        case Source::Kind::kArgument:
          take(kArgumentsName, ++argument, source.text);
          break;
        case Source::Kind::kStandardInput:
          read_stream(kStandardInputName, 0);
          break;
        case Source::Kind::kFile:
          read_file(source.text);
          break;
      }
    }
    if (options_.summary) append_totals(stdout_.text(), cards_.totals());
    stdout_.flush();
    if (!options_.output_file.empty()) save_rows();
    if (trouble_) return kStatusTrouble;
    return cards_.totals().any_win() ? kStatusWon : kStatusNoWin;
  }

 private:
  // With -o the rows go only to the file: none when it cannot be saved.
  static Rows rows(const Options& options, bool file_open) {
    if (options.output_file.empty() ? options.summary : !file_open) return Rows::kNone;
    return options.hits ? Rows::kHits : Rows::kAll;
  }

  // The CSV file's save, streamed from its first row; null without -o, or when
  // the file may not be saved (`refusal` tells why).
  static std::unique_ptr<SaveStream> open_save(const std::string& path,
                                               std::optional<IoError>& refusal) {
    if (path.empty()) return nullptr;
    try {
      return std::make_unique<SaveStream>(path);
    } catch (const IoError& error) {
      refusal = error;
      return nullptr;
    }
  }

  void report(const std::string& text) {
    stdout_.flush();  // what came before the fault is printed before it
    say(text);
    trouble_ = true;
  }

  void take(const char* name, std::uint64_t line_number, std::string_view line) {
    const Item item = parse_item(line);
    if (item.kind == Item::Kind::kCards) {
      cards_.check(item.first, item.count);
    } else if (item.kind == Item::Kind::kBad) {
      report(std::string(name) + ":" + std::to_string(line_number) + ": " + item.message);
    }
  }

  void read_stream(const std::string& name, int fd) {
    LineReader reader(fd, [this] {
      stdout_.flush();
      cards_.set_time(std::time(nullptr));
    });
    LineReader::Line line;
    try {
      for (;;) {
        cards_.check_each([&](auto check_one) { reader.take_six_digit_lines(check_one); });
        if (!reader.next(line)) break;
        if (line.too_long) {
          report(name + ":" + std::to_string(line.number) + ": 行が長すぎます (" +
                 std::to_string(kMaxItemLineBytes) + " バイトまで)");
        } else {
          take(name.c_str(), line.number, line.text);
        }
      }
    } catch (const IoError& error) {
      report(name + ": " + sentence(error));
    }
  }

  void read_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      report(path + ": " + sentence(io_error_from_errno(errno)));
      return;
    }
    read_stream(path, fd);
    ::close(fd);
  }

  // The CSV file is written by the safe save as its rows come, and takes their
  // place only now, whole: until then it holds its old bytes, and it keeps them
  // when a write failed.
  void save_rows() {
    if (!save_) return;  // refused at the start, and told then
    file_rows_.flush();
    try {
      if (file_rows_.save_failure()) throw *file_rows_.save_failure();
      save_->commit();
    } catch (const IoError& error) {
      report(options_.output_file + ": " + sentence(error));
    }
  }

  const Options& options_;
  std::optional<IoError> save_refusal_;
  std::unique_ptr<SaveStream> save_;
  Output stdout_;
  Output file_rows_;
  CardRun cards_;
  bool trouble_ = false;
};

// The winning numbers as the window takes them, or the message for standard
// error when the file is unreadable or incomplete.
bool load_numbers(const std::string& path, WinningNumbers& numbers) {
  try {
    numbers.LoadNumberFile(path);
    if (numbers.NumbersComplete == 0) {
      say(path + ": 当選番号がそろっていません (12行のうち空の行があります).");
      return false;
    }
    numbers.ParseNumbers();
  } catch (const Error& error) {
    say(path + ": " + sentence(error));
    return false;
  }
  return true;
}

}  // namespace

int run(const Options& options) {
  if (!options.error.empty()) {
    say("tavelorin-check: " + options.error);
    say("詳しくは tavelorin-check --help");
    return kStatusTrouble;
  }
  if (options.help || options.version) {
    Output out(1);
    out.text() = options.help ? help_text() : "tavelorin-check " TAVELORIN_VERSION "\n";
    try {
      out.flush();
    } catch (const OutputClosed&) {
    }
    return 0;
  }
  WinningNumbers numbers;
  if (!load_numbers(options.number_file, numbers)) return kStatusTrouble;
  try {
    return Runner(options, numbers.WinNo).run();
  } catch (const OutputClosed&) {
    return kStatusTrouble;  // the reader has gone: nothing more to say
  } catch (const IoError& error) {
    say("tavelorin-check: " + sentence(error));
    return kStatusTrouble;
  }
}

}  // namespace tavelorin
