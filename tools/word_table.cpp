// Table lines to records and back.
#include "tools/word_table.h"

#include <vector>

#include "pc/cp437.h"
#include "record/word_rules.h"

namespace tools {
namespace {

// Parsing splits a line at its TABs, converts and checks the three texts in order, then checks the
// mark, and stops at the first problem, so a record is returned only when every field passed.
// Formatting joins a record's texts with TABs again and makes no checks of its own.
std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    std::size_t tab = line.find('\t', start);
    // After the last TAB, tab is npos and substr cuts the huge length to what is left, so a line
    // that ends in a TAB gives an empty last field.
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace

TableLine parse_table_line(std::string_view line) {
  std::vector<std::string_view> fields = split_tabs(line);
  if (fields.size() != 4) return {std::nullopt, "expected 4 fields separated by TABs"};
  const char* names[3] = {"word", "part of speech", "definition"};
  const std::size_t maxima[3] = {record::WORD_WIDTH, record::SPEECH_WIDTH, record::DEF_WIDTH};
  std::string texts[3];
  for (int i = 0; i < 3; ++i) {
    std::optional<std::string> text = pc::utf8_to_cp437(fields[i]);
    if (!text)
      return {std::nullopt, std::string(names[i]) + " has a character outside code page 437"};
    if (text->empty()) return {std::nullopt, std::string(names[i]) + " is empty"};
    // Measured after the conversion, when a character is one byte: é counts once here but takes
    // two bytes in UTF-8.
    if (text->size() > maxima[i])
      return {std::nullopt, std::string(names[i]) + " is longer than " + std::to_string(maxima[i]) +
                                " characters"};
    texts[i] = *text;
  }
  if (fields[3] != "" && fields[3] != "B") return {std::nullopt, "the mark must be B or nothing"};
  record::DEFINITION record;
  record.WORD = texts[0];
  record.SPEECH = texts[1];
  record.DEF = texts[2];
  record.BOGUS = fields[3] == "B" ? record::INVENTED_MARK : ' ';
  return {record, ""};
}

std::string format_table_line(const record::DEFINITION& record) {
  return pc::cp437_to_utf8(record.WORD) + "\t" + pc::cp437_to_utf8(record.SPEECH) + "\t" +
         pc::cp437_to_utf8(record.DEF) + "\t" + (record::is_invented(record) ? "B" : "");
}

}  // namespace tools
