// Checking a word file for records that the game would misread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "record/definition.h"

namespace tools {

// The bytes of record k of a word file held in `file`; k must be below file.size() / 112.
record::RecordBytes record_at(const std::vector<std::uint8_t>& file, std::size_t k);

// Every problem of a word file of `size` bytes whose first bytes are `file` (all of them, or at
// least its first 4001 records): by record number, a length byte past its field and a part of
// speech other than "noun" or "verb"; for the file, a size that is not a whole number of records
// and more records than the usage marks can hold.
std::vector<std::string> check_word_file(const std::vector<std::uint8_t>& file, std::uint64_t size);
inline std::vector<std::string> check_word_file(const std::vector<std::uint8_t>& file) {
  return check_word_file(file, file.size());
}

}  // namespace tools
