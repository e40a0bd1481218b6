#include "cli/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "cli/card_run.h"
#include "cli/item.h"
#include "cli/line_reader.h"
#include "cli/printable.h"
#include "cli/text_format.h"
#include "numbers/numbers.h"
#include "runtime/cp932.h"
#include "runtime/errors.h"
#include "runtime/safe_save.h"

#ifndef TAVELORIN_VERSION
#define TAVELORIN_VERSION "unknown"
#endif

namespace tavelorin {
namespace {

constexpr const char* kArgumentsName = "(arguments)";
constexpr const char* kStandardInputName = "(standard input)";

// Standard error, unbuffered: a message is one write. A failing write is let go,
// there is nowhere left to tell of it. Control characters that came with a
// file name or a line of a file are shown as '?'.
void say(const std::string& text) {
  const std::string line = printable(text) + "\n";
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
  // The rows go to `save` when there is one, else to standard output.
  Runner(const Options& options, const WinNoTable& win_no, std::unique_ptr<SaveStream> save)
      : options_(options),
        save_(std::move(save)),
        stdout_(1),
        file_rows_(save_ ? Output(*save_) : Output(-1)),
        cards_(win_no, rows(options), options.csv || save_ ? RowFormat::kCsv : RowFormat::kText,
               save_ ? &file_rows_ : &stdout_, options.summary) {}

  int run() {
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
          cards_.set_time(std::time(nullptr));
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
    if (save_) save_rows();
    if (trouble_) return kStatusTrouble;
    return cards_.totals().any_win() ? kStatusWon : kStatusNoWin;
  }

 private:
  // With -o the rows go only to the file, and --summary leaves them out of standard output.
  static Rows rows(const Options& options) {
    if (options.output_file.empty() && options.summary) return Rows::kNone;
    return options.hits ? Rows::kHits : Rows::kAll;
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
    LineReader reader(
        fd, [this] { stdout_.flush(); }, [this] { cards_.set_time(std::time(nullptr)); });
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
    file_rows_.flush();
    try {
      if (file_rows_.save_failure()) throw *file_rows_.save_failure();
      save_->commit();
    } catch (const IoError& error) {
      report(options_.output_file + ": " + sentence(error));
    }
  }

  const Options& options_;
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

// Whether both paths name one existing file (a link to it included).
bool same_file(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The text to standard output, whole; false (told on standard error, unless the
// reader went away) when it could not be written.
bool print(std::string text) {
  Output out(1);
  out.text() = std::move(text);
  try {
    out.flush();
  } catch (const OutputClosed&) {
    return false;
  } catch (const IoError& error) {
    say("tavelorin-check: " + sentence(error));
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
    const bool printed =
        print(options.help ? help_text() : std::string("tavelorin-check " TAVELORIN_VERSION "\n"));
    return printed ? 0 : kStatusTrouble;
  }
  const std::string number_file = options.number_file.empty() ? "number.dat" : options.number_file;
  WinningNumbers numbers;
  if (!load_numbers(number_file, numbers)) return kStatusTrouble;
  // The CSV file's save, streamed from its first row. When it cannot be made,
  // nothing is written anywhere.
  std::unique_ptr<SaveStream> save;
  if (!options.output_file.empty()) {
    if (same_file(options.output_file, number_file)) {
      say(options.output_file + ": 当選番号のファイルです。ほかの名前に書き出してください.");
      return kStatusTrouble;
    }
    try {
      save = std::make_unique<SaveStream>(options.output_file);
    } catch (const IoError& error) {
      say(options.output_file + ": " + sentence(error));
      return kStatusTrouble;
    }
  }
  try {
    return Runner(options, numbers.WinNo, std::move(save)).run();
  } catch (const OutputClosed&) {
    return kStatusTrouble;  // the reader has gone: nothing more to say
  } catch (const IoError& error) {
    say("tavelorin-check: " + sentence(error));
    return kStatusTrouble;
  }
}

}  // namespace tavelorin
