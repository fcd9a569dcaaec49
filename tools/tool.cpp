// The tools' messages and their guarded main.
#include "tools/tool.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>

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

int tool_main(const Tool& tool, int argc, char** argv,
              int (*run)(const Tool& tool, const Arguments& args)) {
  // A write past the file size limit then fails with EFBIG, and is reported, instead of ending
  // the program.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    const Arguments args(argv + 1, argv + argc);
    int status = 0;
    if (args == Arguments{"--help"})
      std::cout << tool.usage;
    else
      status = run(tool, args);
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
