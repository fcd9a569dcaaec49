// The PC's text attributes as curses colour pairs and video attributes: the DOS palette on
// 256-colour terminals, the ANSI colours on 16- and 8-colour ones, bold and reverse video on
// monochrome ones. Only the terminal back end includes this header: it brings in curses.
#pragma once

// Curses' function-like macros (timeout, clear, move) would clash with C++ names.
#define NCURSES_NOMACROS
#include <curses.h>

#include <array>
#include <cstdint>

namespace platform {

enum class ColourDepth { monochrome, ansi8, ansi16, xterm256 };

// How one attribute is drawn: curses video attributes, a colour pair, and whether the glyph is
// replaced by a blank (text that could not be seen on its background).
struct CellStyle {
  attr_t attrs = A_NORMAL;
  short pair = 0;
  bool blank = false;
};

class TerminalPalette {
 public:
  // Chooses the depth from the running curses screen and starts its colours; monochrome when the
  // terminal has none or NO_COLOR is set and not empty.
  void start();

  ColourDepth depth() const { return depth_; }
  bool colour() const { return depth_ != ColourDepth::monochrome; }

  // The style of a PC attribute; colour pairs are made the first time they are needed.
  const CellStyle& style(std::uint8_t attribute);

 private:
  CellStyle make_style(std::uint8_t attribute);
  // The pair of DOS text colour `fore` on DOS background `back`, drawn in the given terminal
  // colours; -1 when the terminal has no pair left.
  short pair_for(int fore, int back, short fore_colour, short back_colour);

  ColourDepth depth_ = ColourDepth::monochrome;
  std::array<CellStyle, 256> styles_{};
  std::array<bool, 256> known_{};
  std::array<short, 16 * 8> pairs_{};  // by DOS text colour and background; 0: not made yet
  short next_pair_ = 1;
};

}  // namespace platform
