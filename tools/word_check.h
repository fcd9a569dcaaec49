// Checking a word file for records that the game would misread, and for a file it cannot play.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/definition.h"

namespace tools {

// The bytes of record k of a word file held in `file`; k must be below file.size() / 112.
record::RecordBytes record_at(const std::vector<std::uint8_t>& file, std::size_t k);

// The problems of one record as the game reads it: a length byte past its field, a part of
// speech other than "noun" or "verb", and a word or a definition without text (record::has_text).
std::vector<std::string> record_problems(const record::RecordBytes& bytes);

// For a list of `count` records: more records than the usage marks hold.
std::optional<std::string> count_problem(std::uint64_t count);

// For a list of `count` records, `offered` of which the game would offer: no word to play.
std::optional<std::string> nothing_to_play(std::uint64_t count, std::size_t offered);

// Every problem of a word file of `size` bytes whose first bytes are `file` (all of them, or at
// least its first 4001 records): by record number, those of record_problems; for the file, a size
// that is not a whole number of records and count_problem and nothing_to_play.
std::vector<std::string> check_word_file(const std::vector<std::uint8_t>& file, std::uint64_t size);
inline std::vector<std::string> check_word_file(const std::vector<std::uint8_t>& file) {
  return check_word_file(file, file.size());
}

}  // namespace tools
