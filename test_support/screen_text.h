// Reading the cell memory back as text, for tests: rows as UTF-8 strings of the code page 437
// glyphs, and the attribute of any cell.
#pragma once

#include <string>
#include <vector>

#include "pc/cell_memory.h"

namespace test_support {

// Row `row` (1-based), columns `from`..`to`, as UTF-8.
std::string row_text(const pc::CellMemory& screen, int row, int from = 1, int to = pc::SCREEN_COLS);

// All 25 rows, trailing blanks removed.
std::vector<std::string> screen_lines(const pc::CellMemory& screen);

// The whole screen as one text of 25 lines, trailing blanks removed, for golden comparisons.
std::string screen_picture(const pc::CellMemory& screen);

}  // namespace test_support
