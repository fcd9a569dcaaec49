// Reading the game's options.
#include "app/command_line.h"

#include <boost/asio/ip/address.hpp>

namespace app {

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  auto wrong = [&line](std::string problem) {
    line.action = CommandLine::Action::WRONG;
    line.problem = std::move(problem);
    return line;
  };
  bool given_network = false;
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
    } else if (arg == "--party") {
      line.party = true;
    } else if (arg == "--port" || arg == "--listen") {
      if (i + 1 == args.size()) return wrong(arg + " needs a value");
      const std::string& value = args[++i];
      if (arg == "--listen") {
        boost::system::error_code bad;
        boost::asio::ip::make_address(value, bad);
        if (bad) return wrong("--listen needs an address, not " + value);
        line.listen = value;
      } else {
        const bool digits = !value.empty() && value.size() <= 5 &&
                            value.find_first_not_of("0123456789") == std::string::npos;
        const long port = digits ? std::stol(value) : 0;
        if (port < 1 || port > 65535) return wrong("--port needs a number from 1 to 65535");
        line.port = static_cast<unsigned short>(port);
      }
      given_network = true;
    } else if (arg.starts_with("-")) {
      return wrong("unknown option " + arg);
    } else {
      return wrong("unexpected argument " + arg);
    }
    if (line.data && line.data->empty()) return wrong("--data needs a folder");
  }
  if (given_network && !line.party) return wrong("--port and --listen go with --party");
  return line;
}

std::string usage() {
  return "usage: morv [--data DIR]\n"
         "       morv --party [--port N] [--listen ADDR] [--data DIR]\n"
         "       morv --help | --version\n"
         "A game of words and bluff for 1 to 6 players sharing one keyboard.\n"
         "  --data DIR     read word1.dat and morv.scr from DIR (or set MORV_DATA)\n"
         "  --party        every player answers on their own phone, on this network\n"
         "  --port N       the port the phones connect to (8437)\n"
         "  --listen ADDR  the address to listen on (0.0.0.0: every one of this machine)\n"
         "  --help         show this help and exit\n"
         "  --version      show the version and exit\n";
}

}  // namespace app
