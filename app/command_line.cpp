// Reading the game's options.
#include "app/command_line.h"

namespace app {

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  auto wrong = [&line](std::string problem) {
    line.action = CommandLine::Action::WRONG;
    line.problem = std::move(problem);
    return line;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::HELP;
    } else if (arg == "--version") {
      line.action = CommandLine::Action::VERSION;
    } else if (arg == "--data") {
      if (i + 1 == args.size()) return wrong("--data needs a folder");
      line.data = args[++i];
    } else if (arg.starts_with("--data=")) {
      line.data = arg.substr(7);
    } else if (arg.starts_with("-")) {
      return wrong("unknown option " + arg);
    } else {
      return wrong("unexpected argument " + arg);
    }
    if (line.data && line.data->empty()) return wrong("--data needs a folder");
  }
  return line;
}

std::string usage() {
  return "usage: morv [--data DIR]\n"
         "       morv --help | --version\n"
         "A game of words and bluff for 1 to 6 players sharing one keyboard.\n"
         "  --data DIR  read word1.dat and morv.scr from DIR (or set MORV_DATA)\n"
         "  --help      show this help and exit\n"
         "  --version   show the version and exit\n";
}

}  // namespace app
