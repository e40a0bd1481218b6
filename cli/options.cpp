/*
 * Turns the arguments into Options. A Parser walks argv once and sends each argument to an item, a
 * long option or a group of short options. Options are looked up in kOptions, the same table that
 * builds the --help text. An option's argument comes from the same argument or from the next one,
 * reached by advancing the shared index. The first error stops the walk, and finish() then orders
 * the sources and settles the -o and --summary combinations.
 */
#include "cli/options.h"

#include <array>

#include "cli/printable.h"

namespace tavelorin {
namespace {

// help_text() puts one line for each option of kOptions between this head and kHelpTail.
constexpr std::string_view kHelpHead = R"(使いかた: tavelorin-check [オプション] [項目…]
宝くじの番号を当選番号 (number.dat) と照合し、等ごとの あたり/はずれ/おしい と
差 (…番違い) を、ウィンドウのファミリーモードと同じ規則で出します。

項目 (引数、または標準入力や -f FILE の1行に1つ):
  123456          1枚のくじ (1〜999999。先頭の空白と $16進も、ウィンドウと同じく可)
  123450-123459   範囲: 始めから終わりまでの各くじ
  123450+10       連番: 123450 から 10枚
空行と # で始まる行は読み飛ばします。項目がなければ標準入力を読みます。
- は標準入力です。-- のあとはすべて項目です。

オプション:
)";

constexpr std::string_view kHelpTail = R"(
終了状態: 0 あたりが1枚以上、1 あたりなし、2 問題あり (悪い項目、
当選番号ファイル、入出力)。悪い項目は標準エラーに <ファイル>:<行>: <内容> と出て、
照合は続きます (引数は (arguments)、標準入力は (standard input))。
)";

// Each -f adds its file to options.sources in command-line order; finish() later puts the argument
// items ahead of them.
void add_file(Options& options, const std::string& path) {
  options.sources.push_back(path == "-" ? Source{Source::Kind::kStandardInput, {}}
                                        : Source{Source::Kind::kFile, path});
}

constexpr std::array kOptions = {
    OptionDef{'n', "numbers", "FILE",
              "当選番号のファイル (既定: ./number.dat、なければデータフォルダの number.dat)",
              [](Options& o, const std::string& a) { o.number_file = a; }},
    OptionDef{'f', "file", "FILE", "FILE の各行を項目として読む (- は標準入力; 何度でも)",
              &add_file},
    OptionDef{'\0', "csv", "", "照合記録と同じ列の CSV (UTF-8、BOMなし) を標準出力へ",
              [](Options& o, const std::string&) { o.csv = true; }},
    OptionDef{'o', "output", "FILE",
              "CSV を FILE へ (BOMつき、安全な保存: 古いか新しいかの全体; - は標準出力)",
              [](Options& o, const std::string& a) { o.output_file = a; }},
    OptionDef{'\0', "hits", "", "あたりが1つ以上あるくじだけ",
              [](Options& o, const std::string&) { o.hits = true; }},
    OptionDef{'\0', "summary", "", "合計だけ (照合した枚数、等ごとのあたり、重複)",
              [](Options& o, const std::string&) { o.summary = true; }},
    OptionDef{'h', "help", "", "この説明", [](Options& o, const std::string&) { o.help = true; }},
    OptionDef{'V', "version", "", "版", [](Options& o, const std::string&) { o.version = true; }},
};

const OptionDef* find_short(char name) {
  for (const OptionDef& option : kOptions) {
    if (option.short_name != '\0' && option.short_name == name) return &option;
  }
  return nullptr;
}

// An exact name, or the one option whose name it begins.
const OptionDef* find_long(std::string_view name) {
  // An exact name wins at once, even when it also begins a longer name, and an empty name matches
  // nothing. For example "sum" begins only summary and finds it, while "h" begins both hits and
  // help and finds nothing, so --h is reported as unknown.
  const OptionDef* found = nullptr;
  int prefixes = 0;
  for (const OptionDef& option : kOptions) {
    if (option.long_name == name) return &option;
    if (!name.empty() && option.long_name.starts_with(name)) {
      found = &option;
      ++prefixes;
    }
  }
  return prefixes == 1 ? found : nullptr;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

class Parser {
 public:
  Parser(int argc, char** argv) : argc_(argc), argv_(argv) {}

  Options parse() {
    bool items_only = false;
    // The loop stops at the first error, so later arguments are never looked at.
    for (index_ = 1; index_ < argc_ && options_.error.empty(); ++index_) {
      const std::string_view arg = argv_[index_];
      // An argument of one byte ("-" or "5"), one not starting with '-', one like "-5", and
      // anything after "--" are items.
      if (items_only || arg.size() < 2 || arg[0] != '-' || is_digit(arg[1])) {
        add_item(arg);
      } else if (arg == "--") {
        items_only = true;
      } else if (arg.starts_with("--")) {
        long_option(arg);
      } else {
        short_options(arg);
      }
    }
    return finish();
  }

 private:
  void add_item(std::string_view arg) {
    items_.push_back(arg == "-" ? Source{Source::Kind::kStandardInput, {}}
                                : Source{Source::Kind::kArgument, std::string(arg)});
  }

  void fail(std::string message) {
    // Only the first message is kept; printable() shows control bytes as '?' and broken UTF-8 as
    // the replacement character.
    if (options_.error.empty()) options_.error = printable(message);
  }

  // The option's argument: `attached` when it came in the same argument, else the next argument.
  void apply(const OptionDef& option, std::string_view written, const char* attached) {
    // Recorded even when the argument turns out empty, so finish() can tell -o "" from no -o at
    // all.
    if (option.short_name == 'o') output_given_ = true;
    if (option.argument.empty()) {
      option.apply(options_, {});
    } else if (attached != nullptr) {
      option.apply(options_, attached);
    } else if (index_ + 1 < argc_) {
      // The next argument is consumed here, and the loop's own increment then steps past it.
      option.apply(options_, argv_[++index_]);
    } else {
      fail("オプション " + std::string(written) + " には引数が要ります");
    }
  }

  void long_option(std::string_view arg) {
    const std::size_t equals = arg.find('=');
    const std::string_view name =
        arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
    const OptionDef* option = find_long(name);
    if (option == nullptr) return fail("知らないオプションです: " + std::string(arg));
    const std::string written = "--" + std::string(option->long_name);
    if (equals == std::string_view::npos) return apply(*option, written, nullptr);
    if (option->argument.empty()) return fail("オプション " + written + " は引数をとりません");
    apply(*option, written, argv_[index_] + equals + 1);
  }

  // "-hV", "-nFILE", "-n FILE".
  void short_options(std::string_view arg) {
    for (std::size_t i = 1; i < arg.size(); ++i) {
      const OptionDef* option = find_short(arg[i]);
      if (option == nullptr) return fail("知らないオプションです: " + std::string(arg));
      // The first letter that takes an argument ends the group: "-hnFILE" sets help and gives n
      // the argument "FILE", while "-hn" gives n the next argument.
      if (!option->argument.empty()) {
        const std::string written = {'-', arg[i]};
        return apply(*option, written, i + 1 < arg.size() ? argv_[index_] + i + 1 : nullptr);
      }
      option->apply(options_, {});
    }
  }

  Options finish() {
    if (!options_.error.empty()) return std::move(options_);
    // The items of the arguments first, in their order, then the -f files.
    std::vector<Source> files = std::move(options_.sources);
    options_.sources = std::move(items_);
    options_.sources.insert(options_.sources.end(), files.begin(), files.end());
    if (options_.sources.empty()) options_.sources.push_back({Source::Kind::kStandardInput, {}});
    // "-o -" becomes CSV on standard output, with no file.
    if (options_.output_file == "-") {
      options_.output_file.clear();
      options_.csv = true;
    } else if (options_.output_file.empty() && output_given_) {
      options_.error = "出力ファイルの名前が空です (標準出力へは -o -)";
      return std::move(options_);
    }
    // The totals also go to standard output, so they cannot share it with CSV rows.
    if (options_.summary && options_.csv && options_.output_file.empty()) {
      options_.error = "--summary は CSV と一緒には標準出力に出せません (-o FILE を使ってください)";
    }
    return std::move(options_);
  }

  int argc_;
  char** argv_;
  int index_ = 1;
  Options options_;
  std::vector<Source> items_;
  bool output_given_ = false;  // an empty -o is no file, and not its absence
};

}  // namespace

std::span<const OptionDef> option_table() { return kOptions; }

std::string help_text() {
  constexpr std::size_t kHelpColumn = 22;
  std::string text(kHelpHead);
  for (const OptionDef& option : kOptions) {
    std::string names = option.short_name != '\0'
                            ? std::string{' ', ' ', '-', option.short_name, ','}
                            : std::string(5, ' ');
    names += " --" + std::string(option.long_name);
    if (!option.argument.empty()) names += " " + std::string(option.argument);
    // Names are padded to column 22 with at least two blanks before the help: "  -n, --numbers
    // FILE" is 20 bytes and gets two.
    names.resize(std::max(names.size() + 2, kHelpColumn), ' ');
    text += names + std::string(option.help) + "\n";
  }
  text += kHelpTail;
  return text;
}

Options parse_options(int argc, char** argv) { return Parser(argc, argv).parse(); }

}  // namespace tavelorin
