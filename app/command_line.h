// The game's command line. With no option the game starts as it always has; around it: help,
// the version, the one folder to read the data files from, and the party on phones with the
// port and address its server listens on, the time its players may take, and the address of a
// reverse proxy before the server.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "party/net/public_url.h"

namespace app {

// The seconds --clock may give each invention and vote.
constexpr int CLOCK_LEAST = 5, CLOCK_MOST = 600;

struct CommandLine {
  enum class Action { PLAY, HELP, VERSION, WRONG };
  Action action = Action::PLAY;
  std::optional<std::string> data;             // --data DIR
  bool party = false;                          // --party
  unsigned short port = 8437;                  // --port N
  std::optional<std::string> listen;           // --listen ADDR; without it every address
  std::optional<int> clock;                    // --clock SECONDS; without it no time limit
  std::optional<party::PublicUrl> public_url;  // --public-url URL; without it no proxy
  std::string problem;                         // what is wrong, for Action::WRONG
};

// The options after the program's name: --help (-h), --version, --data DIR, --party, and with it
// --port N (1..65535), --listen ADDR (an IPv4 or IPv6 address), --clock SECONDS
// (CLOCK_LEAST..CLOCK_MOST) and --public-url URL (party::parse_public_url); each value as the next
// word or after '=', and "--" ends the options. Anything else, a missing or wrong value or an
// operand, is WRONG, with the option or word at fault in `problem`.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The usage, as --help prints it.
std::string usage();

}  // namespace app
