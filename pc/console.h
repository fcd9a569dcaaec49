// The console: text written at the cursor in the console colour, confined to the console area, and
// the keyboard read as single keys or as edited lines. Output wraps at the area's right edge and,
// below its bottom row, scrolls the area up one row, the new row blank in the console colour.
// Positions given to the console are 1-based within the area; a position outside it is ignored.
// Every byte written is stored as a character cell, control bytes included: nothing written here
// reaches a device raw.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "pc/keys.h"

namespace pc {

class Machine;

class Console {
 public:
  // A rectangle of screen cells, edges included.
  struct Area {
    int left = 1, top = 1, right = 80, bottom = 25;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
  };

  // Typed lines hold at most this many characters; further keys are ignored.
  static constexpr int MAX_LINE = 126;

  explicit Console(Machine& machine) : machine_(machine) {}

  // Whole screen as the area, `colour` as the console colour.
  void reset(std::uint8_t colour);

  Area area() const { return area_; }
  // Makes `area` the console area; the cursor moves to its top-left cell.
  void set_area(Area area);
  std::uint8_t colour() const { return colour_; }
  void set_colour(std::uint8_t attr) { colour_ = attr; }

  void go_to(int x, int y);
  int x() const;
  int y() const;

  void write(std::string_view text);
  void write_line(std::string_view text = {});
  // Carriage return and line feed: the cursor to the start of the next row, scrolling at the end.
  void line_end();
  // Blanks the area in the console colour; the cursor goes to its top-left cell.
  void clear();
  // Blanks the area in `attr`; cursor and console colour stay.
  void fill(std::uint8_t attr);

  // The reads check the keyboard and the screen; a failure stops the program, reported at the
  // place that called the read.
  using Where = std::source_location;

  // One key press, without echo.
  Key read_key(const Where& where = Where::current());
  // One typed line, echoed at the cursor: Backspace deletes the last character, Esc the whole
  // line, Enter ends it with a line end. Other control and extended keys are ignored.
  std::string read_line(const Where& where = Where::current());
  // A one-character answer: the first character of a typed line, a carriage return when empty.
  char read_char(const Where& where = Where::current());

 private:
  void put(std::uint8_t c);
  void scroll_up();

  Machine& machine_;
  Area area_;
  std::uint8_t colour_ = 0x07;
  long scrolls_ = 0;  // rows scrolled so far, so that line input can find its echo again
};

}  // namespace pc
