// Fuzzes the reading of a word file as the game and morv-words do: arbitrary bytes as the file.
//
// Properties: decoding a record takes each string from its own field only (its first n bytes
// after the length byte, n capped at the field's size) and BOGUS from its byte; morv-words check
// never breaks, reports a size that is not a whole number of records and a file without a word
// the game offers (record 0, deleted XXXX and invented B records and those with a blank word or
// definition are never offered), and flags a record exactly when a length byte is past its field,
// the part of speech is neither noun nor verb, or the word or the definition shows nothing. Each
// line of morv-words list that parses back (morv-words build) is formatted again as the same line,
// and it does parse back when check passes the record and its texts are non-empty and hold no
// control character (which the list shows as its glyph and the table refuses).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "record/definition.h"
#include "record/word_rules.h"
#include "tools/word_check.h"
#include "tools/word_table.h"

namespace {

using fuzz::require;
using record::RecordBytes;

std::string_view field_bytes(const RecordBytes& bytes, const record::StringField& f) {
  return {reinterpret_cast<const char*>(bytes.data()) + f.offset + 1,
          std::min<std::size_t>(bytes[f.offset], f.max)};
}

bool table_text(std::string_view text) {
  return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
    auto b = static_cast<std::uint8_t>(c);
    return (b >= 1 && b < 32) || b == 127;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  const std::vector<std::string> problems = tools::check_word_file(file);
  auto reported = [&](const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
  };
  require(reported("not a whole number of records") == (size % record::RECORD_SIZE != 0),
          "check reports a size that is not a whole number of records");
  bool offered = false;

  for (std::size_t k = 0; k < size / record::RECORD_SIZE; ++k) {
    const RecordBytes bytes = tools::record_at(file, k);
    require(std::equal(bytes.begin(), bytes.end(), data + k * record::RECORD_SIZE),
            "record_at gives the record's own bytes");
    const record::DEFINITION d = record::DEFINITION::decode(bytes);
    const auto& f = record::STRING_FIELDS;
    require(d.WORD == field_bytes(bytes, f[0]) && d.SPEECH == field_bytes(bytes, f[1]) &&
                d.DEF == field_bytes(bytes, f[2]) && d.EXTRA == field_bytes(bytes, f[3]) &&
                d.BOGUS == static_cast<char>(bytes[record::BOGUS_OFFSET]),
            "each field is decoded from its own bytes");

    const bool past = std::any_of(
        f.begin(), f.end(), [&](const record::StringField& s) { return bytes[s.offset] > s.max; });
    const bool valid =
        !past && record::is_part_of_speech(d.SPEECH) && d.WORD.has_text() && d.DEF.has_text();
    require(reported("record " + std::to_string(k) + ": ") == !valid,
            "check flags exactly the records the game would misread");

    const bool offerable = record::offerable_at(k, d);
    require(!offerable || (d.WORD.has_text() && d.DEF.has_text()),
            "a record offered as a word has a word and a definition to show");
    offered = offered || offerable;

    const std::string line = tools::format_table_line(d);
    const tools::TableLine parsed = tools::parse_table_line(line);
    require(!parsed.record || tools::format_table_line(*parsed.record) == line,
            "a listed line that parses formats back the same");
    if (valid && table_text(d.WORD) && table_text(d.DEF))
      require(parsed.record.has_value(), "a valid record's listed line parses back");
  }
  require(reported("no word to play") == !offered,
          "check reports a file without a record the game offers as a word");
  return 0;
}
