// DEFINITION, the 112-byte record of the word file:
//
//   offset size field
//     0     21  WORD    length byte + up to 20 characters
//    21      5  SPEECH  length byte + up to 4 characters ("noun" or "verb")
//    26     81  DEF     length byte + up to 80 characters
//   107      1  BOGUS   "B" when the definition is an invented, false one
//   108      4  EXTRA   length byte + up to 3 characters; carried along, never read
//
// Only the first n characters of a string field count, n being its length byte; the bytes after
// them may hold anything. A length byte larger than the field is read as the field's full length,
// so a damaged record never shows bytes from outside its own field.
#pragma once

#include <array>
#include <cstdint>

#include "pc/short_string.h"

namespace record {

constexpr std::size_t RECORD_SIZE = 112;
constexpr int MAX_RECORDS = 4001;  // a usage mark for each of records 0..4000
using RecordBytes = std::array<std::uint8_t, RECORD_SIZE>;

// The most characters of each string field.
constexpr std::size_t WORD_WIDTH = 20, SPEECH_WIDTH = 4, DEF_WIDTH = 80, EXTRA_WIDTH = 3;

struct DEFINITION {
  pc::ShortString<WORD_WIDTH> WORD;
  pc::ShortString<SPEECH_WIDTH> SPEECH;
  pc::ShortString<DEF_WIDTH> DEF;
  char BOGUS = ' ';
  pc::ShortString<EXTRA_WIDTH> EXTRA;

  static DEFINITION decode(const RecordBytes& bytes);
  // Unused bytes after each string are zero.
  RecordBytes encode() const;
};

// A string field of a record: where it starts and its most characters.
struct StringField {
  const char* name;
  std::size_t offset, max;
};
constexpr std::array<StringField, 4> STRING_FIELDS = {{{"WORD", 0, WORD_WIDTH},
                                                       {"SPEECH", 21, SPEECH_WIDTH},
                                                       {"DEF", 26, DEF_WIDTH},
                                                       {"EXTRA", 108, EXTRA_WIDTH}}};
constexpr std::size_t BOGUS_OFFSET = 107;

}  // namespace record
