// A recording of what a program wrote to its terminal, cut into events: a text line before each
// part, then its bytes.
//   size ROWS COLS           the window at the start (first line)
//   bytes LABEL COUNT        COUNT bytes follow the line; LABEL "-" for bytes that are no event
//   resize ROWS COLS         the window takes that size
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "test_support/terminal_model.h"

namespace bench {

struct RecordedPart {
  std::string label;  // empty for a resize
  std::string bytes;
  int rows = 0, cols = 0;  // of a resize
};

struct Recording {
  int rows = 0, cols = 0;
  std::vector<RecordedPart> parts;
};

// Throws std::runtime_error on a malformed recording.
Recording read_recording(std::istream& in);

// A terminal model that has been through the first `count` parts of `recording`.
std::unique_ptr<test_support::TerminalModel> replayed(const Recording& recording,
                                                      std::size_t count);

}  // namespace bench
