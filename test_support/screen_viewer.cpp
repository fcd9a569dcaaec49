// The picture rebuilt span by span.
#include "test_support/screen_viewer.h"

#include <optional>

#include "pc/cp437.h"

namespace test_support {

void ScreenViewer::apply(const nlohmann::json& message) {
  const std::string type = message.value("type", "");
  if (type != "picture" && type != "cells") return;
  // Only a "picture" sets the flag and nothing clears it; "cells" arriving earlier are still
  // drawn, over the initial blanks.
  has_picture_ |= type == "picture";
  for (const nlohmann::json& span : message["spans"]) {
    const std::optional<std::u32string> glyphs = pc::utf8_code_points(span[2].get<std::string>());
    // A span starts with its 1-based row and column, turned here into a 0-based index: row 2,
    // column 1 gives SCREEN_COLS, the first cell of the second row.
    std::size_t at =
        (span[0].get<std::size_t>() - 1) * pc::SCREEN_COLS + span[1].get<std::size_t>() - 1;
    std::size_t glyph = 0;
    const nlohmann::json& runs = span[3];
    // Runs are flat pairs of attribute and count: 7, 3, 12, 2 gives three cells attribute 7 and
    // the next two 12. `at` and `glyph` carry on from run to run, and at() throws if the counts
    // overrun the text or the screen.
    for (std::size_t run = 0; run + 1 < runs.size(); run += 2)
      for (int n = 0; n < runs[run + 1].get<int>(); ++n, ++at, ++glyph)
        cells_.at(at) = Cell{glyphs->at(glyph), runs[run].get<int>()};
  }
}

std::string ScreenViewer::difference(const pc::CellMemory& screen) const {
  for (int row = 1; row <= pc::SCREEN_ROWS; ++row) {
    for (int col = 1; col <= pc::SCREEN_COLS; ++col) {
      const Cell& cell = cells_[static_cast<std::size_t>((row - 1) * pc::SCREEN_COLS + col - 1)];
      // The viewer holds Unicode, so the screen's code page 437 byte is converted before
      // comparing.
      const char32_t glyph = pc::cp437_to_unicode(screen.ch(col, row));
      if (cell.glyph == glyph && cell.attr == screen.attr(col, row)) continue;
      std::string text = std::to_string(col) + "," + std::to_string(row) + ": ";
      pc::append_utf8(text, cell.glyph);
      text += " " + std::to_string(cell.attr) + " / ";
      pc::append_utf8(text, glyph);
      text += " " + std::to_string(screen.attr(col, row));
      return text;
    }
  }
  return "";
}

std::string ScreenViewer::text() const {
  std::string text;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    pc::append_utf8(text, cells_[i].glyph);
    // Each row ends in a new line, the last one too, and trailing blanks stay.
    if ((i + 1) % pc::SCREEN_COLS == 0) text += '\n';
  }
  return text;
}

}  // namespace test_support
