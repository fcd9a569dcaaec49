// Window rows read by their rectangles.
#include "test_support/layout_text.h"

#include "test_support/screen_text.h"

namespace test_support {

std::string interior_row(const pc::CellMemory& screen, const game::layout::Rect& r, int row) {
  // Rows count from 1, so row 1 is r.top itself; with r.top at 5, row 3 reads screen row 7.
  std::string text = row_text(screen, r.top + row - 1, r.left, r.right);
  // In an all-blank row the search yields npos, and npos + 1 wraps to 0, so everything is erased.
  return text.erase(text.find_last_not_of(' ') + 1);
}

std::string border_above(const pc::CellMemory& screen, const game::layout::Rect& r) {
  return row_text(screen, r.top - 1, r.left - 1, r.right + 1);
}

std::string border_below(const pc::CellMemory& screen, const game::layout::Rect& r) {
  return row_text(screen, r.bottom + 1, r.left - 1, r.right + 1);
}

}  // namespace test_support
