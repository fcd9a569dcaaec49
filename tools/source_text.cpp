// Splitting a source text into lines and finding invalid UTF-8 in one.
#include "tools/source_text.h"

#include "pc/utf8.h"

namespace tools {

std::vector<std::string_view> source_lines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

std::optional<int> invalid_utf8_column(std::string_view line) {
  const std::optional<std::size_t> at = pc::first_invalid_utf8(line);
  if (!at) return std::nullopt;
  // The characters before it are valid; each one is a column.
  return static_cast<int>(pc::utf8_code_points(line.substr(0, *at))->size()) + 1;
}

}  // namespace tools
