// What the tools share: their usage text, the form of their messages, and a main that lets no
// exception out. Every message names the program, then the file, then the reason:
//   morv-words: words: Is a directory
#pragma once

#include <string>
#include <vector>

#include "tools/diagnostic.h"

namespace tools {

struct Tool {
  const char* name;   // the program's name, first in every message
  const char* usage;  // the usage, whole lines each ending in a newline
};

using Arguments = std::vector<std::string>;

// "NAME: FILE: REASON" on standard error; returns 1, the exit status of a failure.
int fail(const Tool& tool, const std::string& file, const std::string& reason);

// "NAME: FILE:LINE:COLUMN: REASON" on standard error.
void report(const Tool& tool, const std::string& file, const Diagnostic& d);

// The usage on standard error; returns 2, the exit status of a wrong command line.
int usage_error(const Tool& tool);

// The exit status of `run` given the operands, the words that are not options. -h or --help prints
// the usage on standard output, --version the name and version, and either gives 0; an unknown
// option is a wrong command line; "--" ends the options. An exception out of `run`, and a failed
// write to standard output, are reported and give 1. SIGXFSZ is ignored, so that a write past the
// file size limit is a failure reported like any other.
int tool_main(const Tool& tool, int argc, char** argv,
              int (*run)(const Tool& tool, const Arguments& args));

}  // namespace tools
