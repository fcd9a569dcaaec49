// Cell memory as text.
#include "test_support/screen_text.h"

#include "pc/cp437.h"

namespace test_support {

// Rows of cell memory are read through 1-based, inclusive columns, each code page 437 byte
// becoming UTF-8, and the picture is those rows joined after trimming.
std::string row_text(const pc::CellMemory& screen, int row, int from, int to) {
  std::string text;
  for (int col = from; col <= to; ++col)
    pc::append_utf8(text, pc::cp437_to_unicode(screen.ch(col, row)));
  return text;
}

std::vector<std::string> screen_lines(const pc::CellMemory& screen) {
  std::vector<std::string> lines;
  for (int row = 1; row <= pc::SCREEN_ROWS; ++row) {
    std::string line = row_text(screen, row);
    // On a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole line goes.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

std::string screen_picture(const pc::CellMemory& screen) {
  std::string picture;
  for (const std::string& line : screen_lines(screen)) picture += line + "\n";
  return picture;
}

}  // namespace test_support
