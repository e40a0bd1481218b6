#pragma once
// The command line of tavelorin-check.
#include <string>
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
  std::string number_file = "number.dat";
  std::string output_file;  // -o: the CSV goes there
  bool csv = false;
  bool hits = false;
  bool summary = false;
  bool help = false;
  bool version = false;
  std::string error;  // a command line that cannot run: what is wrong, UTF-8
};

Options parse_options(int argc, char** argv);

// The text of --help, UTF-8.
const char* help_text();

}  // namespace tavelorin
