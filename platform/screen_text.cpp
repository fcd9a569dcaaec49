// Cell memory as text.
#include "platform/screen_text.h"

#include "platform/cp437.h"

namespace platform {

// Turns screen cells into UTF-8 text in layers: row_text converts the columns from through to,
// both included, screen_lines trims each row, and screen_picture ends each line with a newline.
std::string row_text(const CellMemory& screen, int row, int from, int to) {
  std::string text;
  for (int col = from; col <= to; ++col) append_utf8(text, cp437_to_unicode(screen.ch(col, row)));
  return text;
}

std::vector<std::string> screen_lines(const CellMemory& screen) {
  std::vector<std::string> lines;
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    std::string line = row_text(screen, row);
    // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

std::string screen_picture(const CellMemory& screen) {
  std::string picture;
  for (const std::string& line : screen_lines(screen)) picture += line + "\n";
  return picture;
}

}  // namespace platform
