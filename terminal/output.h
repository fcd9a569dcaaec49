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
  std::string cup, hpa, vpa, cuf, cuf1;  // cursor movement
  std::string clear, ed;                 // clear, or home and clear to the end
  std::string sgr0, bold, blink, rev;
  std::string setaf, setab, setf, setb, op;  // setf and setb count colours in BGR order
  std::string smacs, rmacs;
  std::string civis, cnorm;
  std::string smam, rmam;
  bool am = false;    // writing the last column moves the cursor to the next line
  bool xenl = false;  // ... only when the next character comes
  bool msgr = false;  // the cursor may move while attributes are on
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

  // Draws `cell` at 0-based (row, col) unless the terminal shows it there already.
  void put(int row, int col, const TerminalCell& cell);

  // Leaves the cursor shown at (row, col), or hidden. A terminal that cannot hide its cursor gets
  // it at (row, col) all the same, so that it stays put instead of following the drawing.
  void show_cursor(int row, int col);
  void hide_cursor(int row, int col);

  // The bytes collected since the last call of sent().
  const std::string& bytes() const { return out_; }
  // The bytes were written (or given up on); the next ones start afresh.
  void sent() { out_.clear(); }

 private:
  void move_to(int row, int col);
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

  // The terminal's state as the bytes so far leave it.
  int row_ = 0, col_ = 0;
  bool cursor_known_ = false;
  TextStyle style_;
  bool attributes_known_ = false;  // bold, blink and reverse of style_ are what the terminal has
  bool colours_known_ = false;     // and its colours
  int line_drawing_state_ = -1;    // 1: in the alternate character set, 0: not, -1: not known
  int cursor_visible_ = -1;        // the same for the cursor's visibility

  std::string out_;
};

}  // namespace terminal
