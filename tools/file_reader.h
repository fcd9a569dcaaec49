// Reading a source or data file for the tools: never more than a bound, never waiting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct FileHead {
  std::vector<std::uint8_t> bytes;  // the file's first bytes: at most the bound asked for
  std::uint64_t size = 0;           // the whole file's length in bytes
};

// Reads `name`, a regular file, up to `limit` bytes. Nothing, with `problem` saying why (the
// text of strerror, or "not a regular file"), when the file cannot be opened or read, is a
// folder, or is not a regular file (a FIFO or a device, which could block or read without end).
std::optional<FileHead> read_file_head(const std::string& name, std::uint64_t limit,
                                       std::string& problem);

}  // namespace tools
