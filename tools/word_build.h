// Building the word file from its table (see word_table.h), as morv-words build does. The table
// is read line by line: a byte-order mark and Windows line ends are ignored, blank lines (nothing
// but spaces and TABs) and lines starting with '#' are skipped, and every other line is a record.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/diagnostic.h"

namespace tools {

// The columns of a definition that the voting menu shows; a longer one is cut there.
constexpr std::size_t SHOWN_DEFINITION = 70;

struct WordBuild {
  std::vector<std::uint8_t> file;    // the word file; to be written only when `errors` is empty
  std::vector<Diagnostic> errors;    // what the file must not be built with, as morv-words check
                                     // would report it, by line of the table
  std::vector<Diagnostic> warnings;  // what the game shows badly: definitions cut in the menu,
                                     // menus short of decoys (word_supply.h)
};

WordBuild build_word_file(std::string_view table);

}  // namespace tools
