#include "cli/run.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "cli/card_run.h"
#include "cli/item.h"
#include "cli/line_reader.h"
#include "cli/output_plan.h"
#include "cli/printable.h"
#include "numbers/numbers.h"
#include "record/drawing.h"
#include "runtime/cp932.h"
#include "runtime/data_folder.h"
#include "runtime/errors.h"
#include "runtime/safe_save.h"

#ifndef TAVELORIN_VERSION
#define TAVELORIN_VERSION "unknown"
#endif

namespace tavelorin {
namespace {

constexpr const char* kArgumentsName = "(arguments)";
constexpr const char* kStandardInputName = "(standard input)";

// Messages, unbuffered: a message is one write. A failing write is let go,
// there is nowhere left to tell of it. Control characters that came with a
// file name or a line of a file are shown as '?'.
class Messages {
 public:
  explicit Messages(int fd) : fd_(fd) {}
  void say(const std::string& text) const {
    const std::string line = printable(text) + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
      const ssize_t wrote = ::write(fd_, line.data() + done, line.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return;
      done += static_cast<std::size_t>(wrote);
    }
  }

 private:
  int fd_;
};

// The program's own messages are CP932 and lack the full stop the window adds.
std::string sentence(const Error& error) { return utf8_from_cp932(error.message()) + "."; }

std::int64_t system_clock() { return std::time(nullptr); }

// The processors this program may run on (its affinity: taskset, a container's
// cpuset), which may be fewer than the machine has; at least 1.
unsigned processors_available() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
}

// A run's cards with the row policy of its plan, chosen once.
using AnyCardRun =
    std::variant<CardRun<NoRows>, CardRun<AllRows<TextRows>>, CardRun<HitRowsOnly<TextRows>>,
                 CardRun<AllRows<CsvRows>>, CardRun<HitRowsOnly<CsvRows>>,
                 CardRun<AllRows<WorkbookRows>>, CardRun<HitRowsOnly<WorkbookRows>>>;

template <typename Format, typename... FormatArguments>
AnyCardRun card_run_in(const OutputPlan& plan, const WinNoTable& win_no, Output& rows,
                       FormatArguments&... format) {
  const bool count = plan.totals;
  switch (plan.rows) {
    case Rows::kNone:
      break;
    case Rows::kAll:
      return AnyCardRun(std::in_place_type<CardRun<AllRows<Format>>>, win_no, count, rows,
                        Format(format...));
    case Rows::kHits:
      return AnyCardRun(std::in_place_type<CardRun<HitRowsOnly<Format>>>, win_no, count, rows,
                        Format(format...));
  }
  return AnyCardRun(std::in_place_type<CardRun<NoRows>>, win_no, count);
}

AnyCardRun card_run(const OutputPlan& plan, const WinningNumbers& numbers, Output& rows,
                    WorkbookWriter* workbook) {
  const WinNoTable& win_no = numbers.WinNo;
  std::string winning_numbers = winning_numbers_text(numbers.NumberLines);
  switch (plan.format) {
    case RowFormat::kText:
      return card_run_in<TextRows>(plan, win_no, rows);
    case RowFormat::kCsv:
      return card_run_in<CsvRows>(plan, win_no, rows, winning_numbers);
    case RowFormat::kWorkbook:
      return card_run_in<WorkbookRows>(plan, win_no, rows, *workbook, winning_numbers);
  }
  return card_run_in<TextRows>(plan, win_no, rows);
}

class Runner {
 public:
  // The rows go to `save` or `workbook` when the plan says so, else to
  // standard output.
  Runner(const Options& options, const OutputPlan& plan, const Streams& streams,
         const WinningNumbers& numbers, SaveStream* save, WorkbookWriter* workbook)
      : options_(options),
        plan_(plan),
        streams_(streams),
        messages_(streams.errors),
        stdout_sink_(streams.output),
        stdout_(stdout_sink_),
        file_sink_(save != nullptr ? std::optional<SaveSink>(std::in_place, *save) : std::nullopt),
        file_(file_sink_ ? std::optional<Output>(std::in_place, *file_sink_) : std::nullopt),
        workbook_(workbook),
        cards_(card_run(plan, numbers, file_ ? *file_ : stdout_, workbook)) {}

  int run() {
    Output& rows = file_ ? *file_ : stdout_;
    if (plan_.byte_order_mark) rows.text().append(kCsvByteOrderMark);
    if (plan_.header) std::visit([](auto& cards) { cards.rows().header(); }, cards_);
    std::uint64_t argument = 0;
    for (const Source& source : options_.sources) {
      switch (source.kind) {
        case Source::Kind::kArgument:
          set_time();
          take(kArgumentsName, ++argument, source.text);
          break;
        case Source::Kind::kStandardInput:
          read_stream(kStandardInputName, streams_.input);
          break;
        case Source::Kind::kFile:
          read_file(source.text);
          break;
      }
    }
    const Totals totals = std::visit([](const auto& cards) { return cards.totals(); }, cards_);
    if (plan_.totals) append_totals(stdout_.text(), totals);
    stdout_.flush();
    if (file_) save_rows();
    if (workbook_ != nullptr) save_workbook();
    if (trouble_) return kStatusTrouble;
    return totals.any_win() ? kStatusWon : kStatusNoWin;
  }

 private:
  void set_time() {
    const std::int64_t now = streams_.clock != nullptr ? streams_.clock() : system_clock();
    std::visit([now](auto& cards) { cards.rows().set_time(now); }, cards_);
  }

  void report(const std::string& text) {
    stdout_.flush();  // what came before the fault is printed before it
    messages_.say(text);
    trouble_ = true;
  }

  void take(const char* name, std::uint64_t line_number, std::string_view line) {
    const Item item = parse_item(line);
    if (item.kind == Item::Kind::kCards) {
      std::visit([&](auto& cards) { cards.check(item.first, item.count); }, cards_);
    } else if (item.kind == Item::Kind::kBad) {
      report(std::string(name) + ":" + std::to_string(line_number) + ": " + item.message);
    }
  }

  // The lines of a regular file that several threads can check at once, from
  // the descriptor's offset on: how many were checked; the descriptor is left
  // at the next line.
  std::uint64_t check_in_parallel(int fd) {
    constexpr std::size_t kChunkBytes = 7 * 32 * 1024;  // the buffer stays in a core's cache
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    const unsigned threads =
        streams_.threads != 0 ? streams_.threads : std::min(processors_available(), 4u);
    const std::size_t chunk = streams_.chunk_bytes != 0 ? streams_.chunk_bytes : kChunkBytes;
    const off_t begin = ::lseek(fd, 0, SEEK_CUR);
    if (threads < 2 || begin < 0 || status.st_size - begin < static_cast<off_t>(2 * chunk))
      return 0;
    set_time();  // a file's lines are all there at once
    const std::uint64_t lines = std::visit(
        [&](auto& cards) -> std::uint64_t {
          if constexpr (std::remove_reference_t<decltype(cards)>::kEveryCardARow) {
            return 0;
          } else {
            return cards.check_file(fd, begin, status.st_size, threads - 1, chunk);
          }
        },
        cards_);
    ::lseek(fd, begin + static_cast<off_t>(7 * lines), SEEK_SET);
    return lines;
  }

  void read_stream(const std::string& name, int fd) {
    const std::uint64_t lines_before = plan_.rows == Rows::kAll ? 0 : check_in_parallel(fd);
    LineReader reader(
        fd, [this] { stdout_.flush(); }, [this] { set_time(); });
    reader.continue_after(lines_before);
    LineReader::Line line;
    try {
      for (;;) {
        std::visit(
            [&](auto& cards) {
              cards.check_each(
                  [&](auto check_one) { return reader.take_six_digit_lines(check_one); });
            },
            cards_);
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
    file_->flush();
    try {
      file_sink_->commit();
    } catch (const IoError& error) {
      report(options_.output_file + ": " + sentence(error));
    }
  }

  void save_workbook() {
    try {
      workbook_->save(options_.output_file);
    } catch (const IoError& error) {
      report(options_.output_file + ": " + sentence(error));
    }
  }

  const Options& options_;
  const OutputPlan plan_;
  const Streams streams_;
  const Messages messages_;
  DescriptorSink stdout_sink_;
  Output stdout_;
  std::optional<SaveSink> file_sink_;
  std::optional<Output> file_;
  WorkbookWriter* workbook_;
  AnyCardRun cards_;
  bool trouble_ = false;
};

// The winning numbers as the window takes them, or false (told) when the file
// is unreadable or incomplete.
bool load_numbers(const std::string& path, WinningNumbers& numbers, const Messages& messages) {
  try {
    numbers.LoadNumberFile(path);
    if (numbers.NumbersComplete == 0) {
      messages.say(path + ": 当選番号がそろっていません (12行のうち空の行があります).");
      return false;
    }
    numbers.ParseNumbers();
  } catch (const Error& error) {
    messages.say(path + ": " + sentence(error));
    return false;
  }
  return true;
}

// Whether both paths name one existing file (a link to it included).
bool same_file(const std::string& a, const std::string& b) {
  struct stat first = {};
  struct stat second = {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The winning numbers' file when -n names none: ./number.dat when there is one,
// else the one in the data folder that the window uses when started from the
// desktop's menu ($XDG_DATA_HOME/tavelorin, by default ~/.local/share/tavelorin;
// a relative XDG_DATA_HOME is not used), said on standard error. Empty, and
// told where it looked, when neither is there.
std::string find_number_file(const Messages& messages) {
  const auto missing = [](const std::string& path) {
    struct stat status = {};
    return ::stat(path.c_str(), &status) != 0 && errno == ENOENT;
  };
  const std::string here = kNumberFileName;
  if (!missing(here)) return here;
  const std::string folder = data_folder();
  const std::string there = folder.empty() ? "" : folder + "/" + kNumberFileName;
  if (!there.empty() && !missing(there)) {
    messages.say("当選番号は " + there + " を使います");
    return there;
  }
  messages.say(std::string(kNumberFileName) + ": ﾌｧｲﾙが見つかりません (探した場所: ./" +
               kNumberFileName + (there.empty() ? "" : " と " + there) + ").");
  return {};
}

// The text to standard output, whole; false (told, unless the reader went
// away) when it could not be written.
bool print(std::string_view text, const Streams& streams, const Messages& messages) {
  DescriptorSink out(streams.output);
  try {
    out.write(text);
  } catch (const OutputClosed&) {
    return false;
  } catch (const IoError& error) {
    messages.say("tavelorin-check: " + sentence(error));
    return false;
  }
  return true;
}

}  // namespace

int run(const Options& options, const Streams& streams) {
  const Messages messages(streams.errors);
  if (!options.error.empty()) {
    messages.say("tavelorin-check: " + options.error);
    messages.say("詳しくは tavelorin-check --help");
    return kStatusTrouble;
  }
  if (options.help || options.version) {
    const std::string text =
        options.help ? help_text() : std::string("tavelorin-check " TAVELORIN_VERSION "\n");
    return print(text, streams, messages) ? 0 : kStatusTrouble;
  }
  const std::string number_file =
      options.number_file.empty() ? find_number_file(messages) : options.number_file;
  if (number_file.empty()) return kStatusTrouble;
  WinningNumbers numbers;
  if (!load_numbers(number_file, numbers, messages)) return kStatusTrouble;
  const OutputPlan plan = plan_output(options);
  // The file's save: a CSV streamed from its first row, a workbook at the end.
  // When it cannot be made, nothing is written anywhere.
  std::unique_ptr<SaveStream> save;
  std::unique_ptr<WorkbookWriter> workbook;
  if (plan.to_file) {
    if (same_file(options.output_file, number_file)) {
      messages.say(options.output_file +
                   ": 当選番号のファイルです。ほかの名前に書き出してください.");
      return kStatusTrouble;
    }
    try {
      save = std::make_unique<SaveStream>(options.output_file);
      if (plan.format == RowFormat::kWorkbook) {
        // The workbook is saved whole at the end; a save that cannot even
        // start is refused now, before anything is written, as a CSV's is.
        save.reset();
        workbook = std::make_unique<WorkbookWriter>();
      }
    } catch (const IoError& error) {
      messages.say(options.output_file + ": " + sentence(error));
      return kStatusTrouble;
    }
  }
  try {
    return Runner(options, plan, streams, numbers, save.get(), workbook.get()).run();
  } catch (const OutputClosed&) {
    return kStatusTrouble;  // the reader has gone: nothing more to say
  } catch (const IoError& error) {
    messages.say("tavelorin-check: " + sentence(error));
    return kStatusTrouble;
  }
}

}  // namespace tavelorin
