// Fuzzes the table parser behind morv-words build with one arbitrary line (cut at its first line
// end, which a table line never holds).
//
// Properties: a line is refused with a reason, or it parses to a record that formats back as the
// very same line, and that line parses again to the same record.
#include "tools/word_table.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/check.h"

namespace {
using fuzz::require;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  line = line.substr(0, line.find('\n'));

  const tools::TableLine parsed = tools::parse_table_line(line);
  require(parsed.record.has_value() == parsed.problem.empty(), "a refused line has a reason");
  if (!parsed.record) return 0;
  const std::string formatted = tools::format_table_line(*parsed.record);
  require(formatted == line, "a parsed line formats back the same");
  const tools::TableLine again = tools::parse_table_line(formatted);
  require(again.record && again.record->encode() == parsed.record->encode(),
          "a formatted line parses to the same record");
  return 0;
}
