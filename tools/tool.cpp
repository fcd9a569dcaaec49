// The tools' messages and their guarded main.
#include "tools/tool.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>

#include "version.h"

namespace tools {

int fail(const Tool& tool, const std::string& file, const std::string& reason) {
  report(tool, file, {0, 0, reason});
  return 1;
}

void report(const Tool& tool, const std::string& file, const Diagnostic& d) {
  std::cerr << tool.name << ": " << describe(file, d) << "\n";
}

int usage_error(const Tool& tool) {
  std::cerr << tool.usage;
  return 2;
}

namespace {

enum class Options { NONE, HELP, VERSION, WRONG };

// The options, with getopt_long, which moves the operands after them in argv: -h or --help,
// --version, and "--" before operands that start with '-'. An unknown option is told on standard
// error.
Options read_options(const Tool& tool, int argc, char** argv) {
  constexpr int VERSION = 256;
  static const option OPTIONS[] = {{"help", no_argument, nullptr, 'h'},
                                   {"version", no_argument, nullptr, VERSION},
                                   {nullptr, 0, nullptr, 0}};
  Options given = Options::NONE;
  opterr = 0;
  for (;;) {
    const int at = std::max(optind, 1);  // the word the next option is in, when there is one
    const int found = getopt_long(argc, argv, "h", OPTIONS, nullptr);
    if (found == -1) return given;
    const std::string word = argv[at];
    if (found == 'h') {
      given = Options::HELP;
    } else if (found == VERSION) {
      given = Options::VERSION;
    } else {
      std::cerr << tool.name << ": unknown option "
                << (word.starts_with("--") ? word : std::string("-") + char(optopt)) << "\n";
      return Options::WRONG;
    }
  }
}

}  // namespace

int tool_main(const Tool& tool, int argc, char** argv,
              int (*run)(const Tool& tool, const Arguments& args)) {
  // A write past the file size limit then fails with EFBIG, and is reported, instead of ending
  // the program.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    int status = 0;
    switch (read_options(tool, argc, argv)) {
      case Options::HELP:
        std::cout << tool.usage;
        break;
      case Options::VERSION:
        std::cout << tool.name << " " << MORV_VERSION << "\n";
        break;
      case Options::WRONG:
        return usage_error(tool);
      case Options::NONE:
        status = run(tool, Arguments(argv + optind, argv + argc));
        break;
    }
    // The reason of a write that failed earlier is most likely still in errno; a new one is.
    if (std::cout) errno = 0;
    if (!std::cout.flush())
      return fail(tool, "standard output", errno ? std::strerror(errno) : "cannot write");
    return status;
  } catch (const std::exception& e) {
    // A last resort: the tools report their failures themselves, this says what was left.
    std::cerr << tool.name << ": unexpected failure: " << e.what() << "\n";
  } catch (...) {
    std::cerr << tool.name << ": unexpected failure\n";
  }
  return 1;
}

}  // namespace tools
