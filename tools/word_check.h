// Checking a word file for records that the game would misread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "record/definition.h"

namespace tools {

// The bytes of record k of a word file held in `file`; k must be below file.size() / 112.
record::RecordBytes record_at(const std::vector<std::uint8_t>& file, std::size_t k);

// Every problem of the file whose bytes are `file`: by record number, a length byte past its
// field and a part of speech other than "noun" or "verb"; for the file, a size that is not a
// whole number of records and more records than the usage marks can hold.
std::vector<std::string> check_word_file(const std::vector<std::uint8_t>& file);

}  // namespace tools
