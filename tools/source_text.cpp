// Splitting a source text into lines and finding invalid UTF-8 in one.
#include "tools/source_text.h"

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
  int column = 1;
  for (std::size_t i = 0; i < line.size(); ++column) {
    const auto lead = static_cast<unsigned char>(line[i]);
    // The continuation bytes after the lead byte; 4 for a byte that cannot lead.
    const std::size_t extra = lead < 0x80   ? 0
                              : lead < 0xC2 ? 4  // a continuation byte, or an overlong lead
                              : lead < 0xE0 ? 1
                              : lead < 0xF0 ? 2
                              : lead < 0xF5 ? 3
                                            : 4;
    if (extra == 4 || i + extra >= line.size()) return column;
    char32_t u = extra == 0 ? lead : lead & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(line[i + k]);
      if ((next & 0xC0) != 0x80) return column;
      u = (u << 6) | (next & 0x3F);
    }
    static constexpr char32_t SHORTEST[4] = {0, 0x80, 0x800, 0x10000};
    if (u < SHORTEST[extra] || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) return column;
    i += extra + 1;
  }
  return std::nullopt;
}

}  // namespace tools
