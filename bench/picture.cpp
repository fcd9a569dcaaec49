// Reading the picture off the model.
#include "bench/picture.h"

namespace bench {

Picture picture_of(const test_support::TerminalModel& model) {
  Picture picture;
  picture.rows = model.rows();
  picture.cols = model.cols();
  for (int row = 0; row < picture.rows; ++row)
    for (int col = 0; col < picture.cols; ++col) picture.cells.push_back(model.seen(row, col));
  picture.cursor_row = model.cursor_row();
  picture.cursor_col = model.cursor_col();
  picture.cursor_visible = model.cursor_visible();
  return picture;
}

namespace {

// A character no screen of the game shows, written where the cursor stands to read the pen.
constexpr const char* PROBE = "\xe2\x98\x83";

// The pen a cell written now would take: that of the cell at (row, col) once a probe is in it.
Pen pen_of(const test_support::TerminalModel& model, int row, int col) {
  const test_support::CellLook look = model.look(row, col);
  const test_support::CellColours colours = model.colours(row, col);
  return {look.own_fore ? -1 : colours.fore, look.own_back ? -1 : colours.back, look.bold,
          look.blink, look.reverse};
}

}  // namespace

Picture picture_with_pen(
    const std::function<std::unique_ptr<test_support::TerminalModel>()>& replayed) {
  auto model = replayed();
  Picture picture = picture_of(*model);
  const int row = picture.cursor_row, col = picture.cursor_col;
  model->feed(PROBE);
  if (model->row_text(row, col, col + 1) == PROBE) {
    picture.pen = pen_of(*model, row, col);
    return picture;
  }
  picture.waiting_to_wrap = true;  // the probe went to the next row
  auto again = replayed();
  again->feed(std::string("\x1b[H") + PROBE);
  picture.pen = pen_of(*again, 0, 0);
  return picture;
}

std::string difference(const Picture& drawn, const Picture& want) {
  for (int row = 0; row < want.rows; ++row)
    for (int col = 0; col < want.cols; ++col)
      if (!(drawn.at(row, col) == want.at(row, col)))
        return "cell (" + std::to_string(row) + ", " + std::to_string(col) + ") shows '" +
               drawn.at(row, col).text + "' for '" + want.at(row, col).text + "' or its look";
  if (drawn.cursor_visible != want.cursor_visible) return "the cursor's visibility";
  if (want.cursor_visible &&
      (drawn.cursor_row != want.cursor_row || drawn.cursor_col != want.cursor_col))
    return "the cursor's place";
  return "";
}

}  // namespace bench
