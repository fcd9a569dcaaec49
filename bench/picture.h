// A terminal's picture as the bound sees it: every cell as it looks, the cursor, and the pen the
// next bytes draw with.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/pen.h"
#include "bench/table_index.h"
#include "test_support/terminal_model.h"

namespace bench {

struct Picture {
  int rows = 0, cols = 0;
  std::vector<test_support::SeenCell> cells;  // row by row
  int cursor_row = 0, cursor_col = 0;
  bool cursor_visible = true;
  bool waiting_to_wrap = false;  // the cursor stands after the last column of its row
  Pen pen;

  const test_support::SeenCell& at(int row, int col) const {
    return cells[table_index(row, cols, col)];
  }
};

// The cells and the cursor that `model` shows; the pen and the wait to wrap are not read here.
Picture picture_of(const test_support::TerminalModel& model);

// The picture a terminal shows, its pen and its wait to wrap included, from `replayed()`, which
// makes a model anew each time it is called and brings it to that picture: the pen is read by
// writing where the cursor stands.
Picture picture_with_pen(
    const std::function<std::unique_ptr<test_support::TerminalModel>()>& replayed);

// Where `drawn` does not look like `want` (a cell, the cursor shown or hidden, the place of a
// shown cursor); empty when it does.
std::string difference(const Picture& drawn, const Picture& want);

}  // namespace bench
