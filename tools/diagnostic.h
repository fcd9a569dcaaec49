// A problem found in a source file, and how a tool names where it is.
#pragma once

#include <string>

namespace tools {

struct Diagnostic {
  int line = 0;    // the file's line, from 1; 0 when it concerns the whole file
  int column = 0;  // the line's character, from 1; 0 when it concerns the whole line
  std::string reason;

  bool operator==(const Diagnostic&) const = default;
};

// "FILE:LINE:COLUMN: REASON", without the line or the column where they are 0.
inline std::string describe(const std::string& file, const Diagnostic& d) {
  std::string where = file;
  if (d.line > 0) where += ":" + std::to_string(d.line);
  if (d.line > 0 && d.column > 0) where += ":" + std::to_string(d.column);
  return where + ": " + d.reason;
}

}  // namespace tools
