#include "cli/options.h"

#include <getopt.h>

namespace tavelorin {

const char* help_text() {
  return R"(使いかた: tavelorin-check [オプション] [項目…]
宝くじの番号を当選番号 (number.dat) と照合し、等ごとの あたり/はずれ/おしい と
差 (…番違い) を、ウィンドウのファミリーモードと同じ規則で出します。

項目 (引数、または標準入力や -f FILE の1行に1つ):
  123456          1枚のくじ (1〜999999。先頭の空白と $16進も、ウィンドウと同じく可)
  123450-123459   範囲: 始めから終わりまでの各くじ
  123450+10       連番: 123450 から 10枚
空行と # で始まる行は読み飛ばします。項目がなければ標準入力を読みます。
- は標準入力です。

オプション:
  -n, --numbers FILE  当選番号のファイル (既定: ./number.dat)
  -f, --file FILE     FILE の各行を項目として読む (- は標準入力; 何度でも)
      --csv           照合記録と同じ列の CSV (UTF-8、BOMなし) を標準出力へ
  -o, --output FILE   CSV を FILE へ (BOMつき、安全な保存: 古いか新しいかの全体)
      --hits          あたりが1つ以上あるくじだけ
      --summary       合計だけ (照合した枚数、等ごとのあたり、重複)
  -h, --help          この説明
  -V, --version       版

終了状態: 0 あたりが1枚以上、1 あたりなし、2 問題あり (悪い項目、
当選番号ファイル、入出力)。悪い項目は標準エラーに <ファイル>:<行>: <内容> と出て、
照合は続きます (引数は (arguments)、標準入力は (standard input))。
)";
}

Options parse_options(int argc, char** argv) {
  enum { kCsv = 256, kHits, kSummary };
  static const option kLong[] = {{"numbers", required_argument, nullptr, 'n'},
                                 {"file", required_argument, nullptr, 'f'},
                                 {"output", required_argument, nullptr, 'o'},
                                 {"csv", no_argument, nullptr, kCsv},
                                 {"hits", no_argument, nullptr, kHits},
                                 {"summary", no_argument, nullptr, kSummary},
                                 {"help", no_argument, nullptr, 'h'},
                                 {"version", no_argument, nullptr, 'V'},
                                 {nullptr, 0, nullptr, 0}};
  Options options;
  std::vector<Source> files;
  opterr = 0;
  optind = 0;  // a fresh scan, also when called again (tests)
  for (;;) {
    const int option = getopt_long(argc, argv, ":n:f:o:hV", kLong, nullptr);
    if (option == -1) break;
    switch (option) {
      case 'n':
        options.number_file = optarg;
        break;
      case 'f': {
        const std::string path = optarg;
        files.push_back(path == "-" ? Source{Source::Kind::kStandardInput, {}}
                                    : Source{Source::Kind::kFile, path});
        break;
      }
      case 'o':
        options.output_file = optarg;
        break;
      case kCsv:
        options.csv = true;
        break;
      case kHits:
        options.hits = true;
        break;
      case kSummary:
        options.summary = true;
        break;
      case 'h':
        options.help = true;
        break;
      case 'V':
        options.version = true;
        break;
      case ':':
        options.error = std::string("オプション ") + argv[optind - 1] + " には引数が要ります";
        return options;
      default:
        options.error = std::string("知らないオプションです: ") + argv[optind - 1];
        return options;
    }
  }
  for (int i = optind; i < argc; ++i) {
    const std::string text = argv[i];
    options.sources.push_back(text == "-" ? Source{Source::Kind::kStandardInput, {}}
                                          : Source{Source::Kind::kArgument, text});
  }
  options.sources.insert(options.sources.end(), files.begin(), files.end());
  if (options.sources.empty()) options.sources.push_back({Source::Kind::kStandardInput, {}});
  if (options.summary && options.csv && options.output_file.empty()) {
    options.error = "--summary は --csv と一緒には標準出力に出せません (-o FILE を使ってください)";
  }
  return options;
}

}  // namespace tavelorin
