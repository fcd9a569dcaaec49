// Console output: writing, wrapping, scrolling, clearing and cursor positioning.
#include "pc/console.h"

#include "pc/machine.h"

namespace pc {

// The machine's cursor is the only position kept: go_to, x and y convert between it and
// coordinates within the area. Text passes byte by byte through put, which calls line_end once the
// right edge is passed, and line_end scrolls when the cursor is already on the bottom row.
void Console::reset(std::uint8_t colour) {
  colour_ = colour;
  set_area(Area{});
}

void Console::set_area(Area area) {
  area_ = area;
  machine_.cursor().col = area.left;
  machine_.cursor().row = area.top;
}

void Console::go_to(int x, int y) {
  if (x < 1 || y < 1 || x > area_.width() || y > area_.height()) return;
  // Both sides count from 1, hence the minus one: in an area whose left edge is 10, x = 2 is
  // screen column 11.
  machine_.cursor().col = area_.left + x - 1;
  machine_.cursor().row = area_.top + y - 1;
}

int Console::x() const {
  return machine_.cursor().col - area_.left + 1;
}
int Console::y() const {
  return machine_.cursor().row - area_.top + 1;
}

void Console::write(std::string_view text) {
  for (char c : text) put(static_cast<std::uint8_t>(c));
}

void Console::write_line(std::string_view text) {
  write(text);
  line_end();
}

void Console::put(std::uint8_t c) {
  Cursor& cursor = machine_.cursor();
  // An area may reach past the screen; a character there is not stored, but the cursor still
  // advances and wraps.
  if (CellMemory::on_screen(cursor.col, cursor.row))
    machine_.screen().put(cursor.col, cursor.row, c, colour_);
  if (++cursor.col > area_.right) line_end();
}

void Console::line_end() {
  Cursor& cursor = machine_.cursor();
  cursor.col = area_.left;
  if (cursor.row < area_.bottom)
    ++cursor.row;
  else
    scroll_up();
}

void Console::scroll_up() {
  CellMemory& screen = machine_.screen();
  // From the top down, so that each row is copied upwards before it is overwritten.
  for (int row = area_.top; row < area_.bottom; ++row)
    for (int col = area_.left; col <= area_.right; ++col)
      screen.put(col, row, screen.ch(col, row + 1), screen.attr(col, row + 1));
  for (int col = area_.left; col <= area_.right; ++col) screen.put(col, area_.bottom, ' ', colour_);
  ++scrolls_;
}

void Console::clear() {
  fill(colour_);
  go_to(1, 1);
}

void Console::fill(std::uint8_t attr) {
  for (int row = area_.top; row <= area_.bottom; ++row)
    for (int col = area_.left; col <= area_.right; ++col)
      machine_.screen().put(col, row, ' ', attr);
}

Key Console::read_key(const Where& where) {
  return machine_.wait_key(where);
}

}  // namespace pc
