// A terminal for tests to draw on: libvterm's model of an xterm, fed the bytes that a program
// writes to its terminal, read back as the characters and attributes of its cells.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

struct VTerm;
struct VTermScreen;

namespace test_support {

// How one cell looks, as far as the tests look.
struct CellLook {
  bool bold = false, blink = false, reverse = false;
  bool own_fore = true, own_back = true;  // in the terminal's own colours, set by no sequence

  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// A cell's colours as terminal colour numbers: -1 for the terminal's own colour, else the index
// in its palette, or r << 16 | g << 8 | b for a colour given as RGB.
struct CellColours {
  std::int32_t fore = -1, back = -1;

  friend bool operator==(const CellColours&, const CellColours&) = default;
};

// How a cell looks to the eye: its text, and of its colours and attributes only those that show.
// A blank shows neither its foreground nor bold nor blink; a reversed one, whose foreground is
// what shows, not its background. Two blanks that differ only there are the same.
struct SeenCell {
  std::string text;
  CellLook look;
  CellColours colours;

  SeenCell(std::string text, CellLook look, CellColours colours);
  friend bool operator==(const SeenCell&, const SeenCell&) = default;
};

class TerminalModel {
 public:
  // A terminal of `rows` x `cols` (at least 1 x 1) that takes UTF-8 and has an alternate screen.
  TerminalModel(int rows, int cols);
  ~TerminalModel();
  TerminalModel(const TerminalModel&) = delete;
  TerminalModel& operator=(const TerminalModel&) = delete;

  // Draws what `bytes` say, as the terminal would; a sequence may be split across calls.
  void feed(std::string_view bytes);
  // The window is now `rows` x `cols`.
  void resize(int rows, int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // Row `row` (0-based) from column `from` up to `to` (exclusive; -1: the last column) as UTF-8,
  // with a blank for each empty cell. Positions off the window read as nothing.
  std::string row_text(int row, int from = 0, int to = -1) const;
  // The cell at 0-based (row, col); a default look off the window.
  CellLook look(int row, int col) const;
  // The colours of the cell at 0-based (row, col); the terminal's own off the window.
  CellColours colours(int row, int col) const;
  // The cell at 0-based (row, col) as it looks.
  SeenCell seen(int row, int col) const;
  // The cursor's 0-based row and column.
  int cursor_row() const;
  int cursor_col() const;
  // The cursor is shown.
  bool cursor_visible() const { return cursor_visible_; }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_, cols_;
  bool cursor_visible_ = true;
};

// What a terminal shows for each letter of its line-drawing set: the letter drawn alone on a model
// after `switch_on`, the bytes that turn the set on, once for each letter.
class LineDrawingGlyphs {
 public:
  explicit LineDrawingGlyphs(std::string switch_on) : switch_on_(std::move(switch_on)) {}
  const std::string& operator()(const std::string& letter);

 private:
  std::string switch_on_;
  std::map<std::string, std::string> known_;
};

}  // namespace test_support
