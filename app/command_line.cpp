// Reading the game's options with getopt_long: every long option takes its value as --opt=value
// or as the next word, a unique abbreviation stands for the option, and "--" ends the options.
#include "app/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <boost/asio/ip/address.hpp>

#include "party/phone_answers.h"

namespace app {
namespace {

enum Option : int { HELP = 'h', VERSION = 256, DATA, PARTY, PORT, LISTEN, CLOCK, PUBLIC_URL };

const option OPTIONS[] = {
    {"help", no_argument, nullptr, HELP},
    {"version", no_argument, nullptr, VERSION},
    {"data", required_argument, nullptr, DATA},
    {"party", no_argument, nullptr, PARTY},
    {"port", required_argument, nullptr, PORT},
    {"listen", required_argument, nullptr, LISTEN},
    {"clock", required_argument, nullptr, CLOCK},
    {"public-url", required_argument, nullptr, PUBLIC_URL},
    {nullptr, 0, nullptr, 0},
};

std::string name_of(int value) {
  for (const option& o : OPTIONS)
    if (o.name != nullptr && o.val == value) return std::string("--") + o.name;
  return std::string("-") + static_cast<char>(value);
}

// A number from `least` to `most`, in digits only.
std::optional<long> number_in(const std::string& value, long least, long most) {
  const bool digits = !value.empty() && value.size() <= 5 &&
                      value.find_first_not_of("0123456789") == std::string::npos;
  const long number = digits ? std::stol(value) : 0;
  if (number < least || number > most) return std::nullopt;
  return number;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  auto wrong = [&line](std::string problem) {
    line.action = CommandLine::Action::WRONG;
    line.problem = std::move(problem);
    return line;
  };
  // getopt_long reads an argv of its own: the program's name, the words, a null pointer.
  std::vector<std::string> words = {"morv"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  optind = 0;  // a fresh scan each call
  opterr = 0;  // the problems are told by the caller, in the game's words
  bool given_party_option = false;
  // "+": the options stop at the first operand; ":": a missing value is told apart.
  for (;;) {
    const int at = std::max(optind, 1);  // the word the next option is in, when there is one
    const int found = getopt_long(argc, argv.data(), "+:h", OPTIONS, nullptr);
    if (found == -1) break;
    const std::string& word = words[at];
    const std::string value = optarg != nullptr ? optarg : "";
    switch (found) {
      case HELP:
        line.action = CommandLine::Action::HELP;
        break;
      case VERSION:
        line.action = CommandLine::Action::VERSION;
        break;
      case DATA:
        if (value.empty()) return wrong("--data needs a folder");
        line.data = value;
        break;
      case PARTY:
        line.party = true;
        break;
      case PORT:
        if (std::optional<long> port = number_in(value, 1, 65535))
          line.port = static_cast<unsigned short>(*port);
        else
          return wrong("--port needs a number from 1 to 65535, not " + value);
        given_party_option = true;
        break;
      case LISTEN: {
        boost::system::error_code bad;
        boost::asio::ip::make_address(value, bad);
        if (bad) return wrong("--listen needs an address, not " + value);
        line.listen = value;
        given_party_option = true;
        break;
      }
      case CLOCK:
        if (std::optional<long> seconds = number_in(value, CLOCK_LEAST, CLOCK_MOST))
          line.clock = static_cast<int>(*seconds);
        else
          return wrong("--clock needs a number of seconds from " + std::to_string(CLOCK_LEAST) +
                       " to " + std::to_string(CLOCK_MOST) + ", not " + value);
        given_party_option = true;
        break;
      case PUBLIC_URL: {
        std::string problem;
        line.public_url = party::parse_public_url(value, problem);
        if (!line.public_url)
          return wrong("--public-url " + problem.append(", not ").append(value));
        if (line.public_url->link().size() > party::LOBBY_LINK_ROOM)
          return wrong("--public-url must fit the lobby's " +
                       std::to_string(party::LOBBY_LINK_ROOM) + " characters, not " + value);
        given_party_option = true;
        break;
      }
      case ':':
        return wrong(optopt == DATA ? "--data needs a folder" : name_of(optopt) + " needs a value");
      default:  // an unknown or ambiguous option, or a value given to one that takes none
        if (!word.starts_with("--")) return wrong(std::string("unknown option -") + char(optopt));
        if (optopt != 0) return wrong(name_of(optopt) + " takes no value");
        return wrong("unknown option " + word);
    }
  }
  if (optind < argc) return wrong("unexpected argument " + words[optind]);
  if (given_party_option && !line.party)
    return wrong("--port, --listen, --clock and --public-url go with --party");
  return line;
}

std::string usage() {
  return "usage: morv [--data DIR]\n"
         "       morv --party [--port N] [--listen ADDR] [--clock SECONDS] [--public-url URL]\n"
         "                    [--data DIR]\n"
         "       morv --help | --version\n"
         "A game of words and bluff for 1 to 6 players sharing one keyboard.\n"
         "  --data DIR     read word1.dat and morv.scr from DIR (or set MORV_DATA)\n"
         "  --party        every player answers on their own phone, on this network\n"
         "  --port N       the port the phones connect to (8437)\n"
         "  --listen ADDR  the one address to listen on (every one of this machine)\n"
         "  --clock SECONDS  the time each invention and vote may take (5 to 600)\n"
         "  --public-url URL  the address of a reverse proxy, given to the phones\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n";
}

}  // namespace app
