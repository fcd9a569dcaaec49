// The terminal's picture and the bytes that change it: a shadow of every cell the terminal shows,
// what its cursor and drawing state are, and the shortest terminfo sequences that bring it to a
// new picture, collected in one buffer that the caller writes at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// The terminal's description as the output uses it: terminfo strings (empty when the terminal
// lacks one) and flags.
struct TerminalCapabilities {
  std::string cup, hpa, vpa, cuf, cuf1, cub, cub1, cr, cud1;  // cursor movement
  std::string clear, ed;                                      // clear, or home and clear to the end
  std::string el, ech;  // erase to the end of the line, erase n characters
  std::string rep;      // the character p1, p2 times
  std::string sgr0, bold, blink, rev;
  std::string setaf, setab, setf, setb, op;  // setf and setb count colours in BGR order
  std::string smacs, rmacs;
  std::string civis, cnorm;
  std::string smam, rmam;
  bool am = false;    // writing the last column moves the cursor to the next line
  bool xenl = false;  // ... only when the next character comes
  bool msgr = false;  // the cursor may move while attributes are on
  bool bce = false;   // erasing fills with the background colour set, not the terminal's own
};

struct TextStyle {
  // Terminal colour numbers (packed RGB on direct-colour terminals); -1: the terminal's own colour.
  std::int32_t fore = -1, back = -1;
  bool bold = false, blink = false, reverse = false;

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// What one cell shows: one character (an ASCII byte or the UTF-8 form of one character of width
// one; in the alternate character set, its letter) in a style.
struct TerminalCell {
  std::array<char, 4> text{' '};
  std::uint8_t length = 1;
  bool line_drawing = false;  // text is a letter of the terminal's alternate character set
  TextStyle style;

  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// A blank cell: a space, in whichever character set.
bool is_blank(const TerminalCell& cell);
// The two cells look the same: equal, or blanks that show the same colour (see output_changes.cpp).
bool look_alike(const TerminalCell& a, const TerminalCell& b);

// Appends a terminfo string without its padding ($<5>): terminals of today need no delays, and
// pad characters would be control bytes.
void append_capability(std::string& out, std::string_view value);

// The terminfo string `value` with its parameters filled in; empty when `value` is.
std::string with_parameters(const std::string& value, int first, int second = 0);

class TerminalOutput {
 public:
  explicit TerminalOutput(TerminalCapabilities capabilities);

  // Starts over on a terminal of rows x cols whose picture is unknown: resets the attributes and
  // clears it, so that only what differs from a blank screen needs drawing.
  void restart(int rows, int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // Puts `cell` in the picture at 0-based (row, col). The bytes that draw the picture's changes
  // are made when they are asked for, or before the cursor is placed: knowing the whole change,
  // the writer erases and repeats where that takes fewer bytes.
  void put(int row, int col, const TerminalCell& cell);

  // Leaves the cursor shown at (row, col), or hidden. A terminal that cannot hide its cursor gets
  // it at (row, col) all the same, so that it stays put instead of following the drawing.
  void show_cursor(int row, int col);
  void hide_cursor(int row, int col);

  // The bytes collected since the last call of sent(), the picture's changes drawn.
  const std::string& bytes();
  // The bytes, the picture's changes drawn, were written (or given up on); the next ones start
  // afresh.
  void sent();

 private:
  std::size_t index(int row, int col) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
           static_cast<std::size_t>(col);
  }
  // output_changes.cpp: from the picture shown to the picture put.
  void draw_changes();
  bool most_cells_change() const;
  std::int32_t main_background() const;
  void clear_to(std::int32_t background);
  void draw_rows();
  void draw_row(int row);
  int run_length(int row, int col) const;
  bool erasable(const TerminalCell& want) const;
  // Erases the row from `col` on, where its cells from there all look alike, when that takes
  // fewer bytes than drawing the ones that change.
  bool erase_to_end(int row, int col);
  bool erase_run(int row, int col, int run);
  bool repeat_run(int row, int col, int run);
  void erased(int row, int col, int count);
  TextStyle blank_style(const TerminalCell& want) const;
  void draw_cell(int row, int col);

  void move_to(int row, int col);
  std::string forward(int count) const;
  void written_up_to(int col);
  std::string rewrite_up_to(int col) const;
  void set_style(const TextStyle& want);
  void attributes_off(std::size_t batch_start);
  void set_line_drawing(bool on);
  void append_sgr(std::string_view value, std::size_t batch_start);
  TextStyle usable(TextStyle style) const;
  int colour_number(int colour) const;

  TerminalCapabilities caps_;
  bool colours_ = false;       // the terminal can set colours
  bool line_drawing_ = false;  // it has an alternate character set to switch
  int rows_ = 0, cols_ = 0;
  std::vector<TerminalCell> shadow_;  // what each cell shows, row by row
  std::vector<TerminalCell> wanted_;  // what each cell is to show
  std::vector<bool> changed_rows_;    // rows with cells put since they were last drawn
  bool changes_pending_ = false;      // cells put, or a clear, not drawn yet
  bool clear_pending_ = false;        // the terminal is to be cleared first

  // The terminal's state as the bytes so far leave it.
  int row_ = 0, col_ = 0;
  bool cursor_known_ = false;
  bool row_known_ = false;  // the cursor's row is known, its column may not be
  TextStyle style_;
  bool attributes_known_ = false;  // bold, blink and reverse of style_ are what the terminal has
  bool colours_known_ = false;     // and its colours
  int line_drawing_state_ = -1;    // 1: in the alternate character set, 0: not, -1: not known
  int cursor_visible_ = -1;        // the same for the cursor's visibility

  std::string out_;
};

}  // namespace terminal
