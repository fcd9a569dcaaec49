// The table's lines turned into records and checked as morv-words check would check them.
#include "tools/word_build.h"

#include "record/word_rules.h"
#include "tools/source_text.h"
#include "tools/word_check.h"
#include "tools/word_supply.h"
#include "tools/word_table.h"

namespace tools {
namespace {

bool skipped(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with('#');
}

}  // namespace

WordBuild build_word_file(std::string_view table) {
  WordBuild build;
  const std::vector<std::string_view> lines = source_lines(table);
  std::size_t count = 0, offered = 0;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const int line = static_cast<int>(at + 1);
    if (skipped(lines[at])) continue;
    const std::size_t k = count++;  // the line's record number in the word file
    if (std::optional<int> column = invalid_utf8_column(lines[at])) {
      build.errors.push_back({line, *column, "invalid UTF-8"});
      continue;
    }
    TableLine parsed = parse_table_line(lines[at]);
    if (!parsed.record) {
      build.errors.push_back({line, 0, parsed.problem});
      continue;
    }
    const record::RecordBytes bytes = parsed.record->encode();
    for (const std::string& p : record_problems(bytes)) build.errors.push_back({line, 0, p});
    if (parsed.record->DEF.size() > SHOWN_DEFINITION)
      build.warnings.push_back(
          {line, 0,
           "warning: the definition is " + std::to_string(parsed.record->DEF.size()) +
               " characters; the voting menu shows " + std::to_string(SHOWN_DEFINITION)});
    offered += record::offerable_at(k, *parsed.record);
    build.file.insert(build.file.end(), bytes.begin(), bytes.end());
  }
  if (std::optional<std::string> p = count_problem(count)) build.errors.push_back({0, 0, *p});
  // Whether there is a word to play is known only when every line is a record.
  std::optional<std::string> p = nothing_to_play(count, offered);
  if (p && build.errors.empty()) build.errors.push_back({0, 0, *p});
  if (build.errors.empty())
    for (std::string& w : short_supply_warnings(build.file)) build.warnings.push_back({0, 0, w});
  return build;
}

}  // namespace tools
