// Reading a word file for the tools: never more than the game can use, never waiting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct WordFileHead {
  std::vector<std::uint8_t> bytes;  // the file's first bytes: at most its 4001 playable records
  std::uint64_t size = 0;           // the whole file's length in bytes
};

// Reads `name`, a regular file, up to the records the game can play. Nothing, with `problem`
// saying why, when the file cannot be opened or read or is not a regular file (a FIFO or a
// device, which could block or read without end).
std::optional<WordFileHead> read_word_file(const std::string& name, std::string& problem);

}  // namespace tools
