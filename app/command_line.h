// The game's command line. With no option the game starts as it always has; around it: help,
// the version, and the one folder to read the data files from.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  enum class Action { PLAY, HELP, VERSION, WRONG };
  Action action = Action::PLAY;
  std::optional<std::string> data;  // --data DIR
  std::string problem;              // what is wrong, for Action::WRONG
};

// The options after the program's name: --help, --version, --data DIR (or --data=DIR). Anything
// else, a missing folder name or an operand, is WRONG.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The usage, as --help prints it.
std::string usage();

}  // namespace app
