#pragma once
// The command line of tavelorin-check.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavelorin {

// Where items come from, in the order they are read.
struct Source {
  enum class Kind { kArgument, kStandardInput, kFile };
  Kind kind;
  std::string text;  // the item of an argument, the path of a file
};

struct Options {
  std::vector<Source> sources;
  // -n; empty when not given: ./number.dat, else the data folder's.
  std::string number_file;
  std::string output_file;  // -o FILE: the CSV goes there ("-o -" is --csv)
  bool csv = false;
  bool hits = false;
  bool summary = false;
  bool help = false;
  bool version = false;
  std::string error;  // a command line that cannot run: what is wrong, UTF-8
};

// One option: its names, its argument, its line of --help, and what it sets.
struct OptionDef {
  char short_name;             // '\0' when it has none
  std::string_view long_name;  // without the leading "--"
  std::string_view argument;   // its name in --help; empty when it takes none
  std::string_view help;       // UTF-8
  void (*apply)(Options& options, const std::string& argument);
};

// Every option, in the order --help lists them.
std::span<const OptionDef> option_table();

// Options may come anywhere among the items, as GNU programs take them; "--"
// ends them. A "-" alone is standard input, and a "-" followed by a digit is an
// item (a negative number is a bad item, reported at its place), not an option.
Options parse_options(int argc, char** argv);

// The text of --help, UTF-8.
std::string help_text();

}  // namespace tavelorin
