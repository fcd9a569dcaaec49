// Reading the game's windows back by the rectangles of game/layout.h, so that a test names the
// window it reads instead of its rows and columns.
#pragma once

#include <string>

#include "game/layout.h"
#include "pc/cell_memory.h"

namespace test_support {

// Row `row` (1-based) of the interior `r`, as UTF-8, trailing blanks removed.
std::string interior_row(const pc::CellMemory& screen, const game::layout::Rect& r, int row);

// The border rows one cell above and one below the interior `r`, corners included.
std::string border_above(const pc::CellMemory& screen, const game::layout::Rect& r);
std::string border_below(const pc::CellMemory& screen, const game::layout::Rect& r);

}  // namespace test_support
