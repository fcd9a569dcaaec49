// The readable form of the word file: a UTF-8 table, one record a line, four fields separated by
// TABs: word, part of speech, definition, and "B" for an invented definition or nothing for a
// real one. The tool morv-words turns a table into a word file and lists a word file back as one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "record/definition.h"

namespace tools {

struct TableLine {
  std::optional<record::DEFINITION> record;  // nothing when the line is not a valid record
  std::string problem;                       // why, when it is not
};

// One table line (without its line end) as a record; texts are converted to code page 437.
TableLine parse_table_line(std::string_view line);

// A record as one table line, without the line end: what the game reads of it, in UTF-8.
std::string format_table_line(const record::DEFINITION& record);

}  // namespace tools
