// The DOS colours on the terminal's colours, with colour pairs made on first use.
#include "platform/terminal_palette.h"

#include <cstdlib>

namespace platform {
namespace {

// The nearest xterm-256 colours to the PC's palette, in DOS order: black, blue, green, cyan, red,
// magenta, brown (170,85,0: not olive), light grey, then the bright eight.
constexpr short XTERM256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                240, 63, 83, 87, 203, 207, 227, 231};

// DOS colour order to ANSI colour order (ANSI has red at 1 and blue at 4).
constexpr short ANSI[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                           COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

ColourDepth chosen_depth() {
  const char* no_color = std::getenv("NO_COLOR");
  if ((no_color != nullptr && *no_color != '\0') || !has_colors() || start_color() == ERR)
    return ColourDepth::monochrome;
  // Cells always name a pair of their own; pair 0 (the notice, and the state curses returns to
  // after each update) keeps the terminal's colours, which takes fewer bytes to return to.
  use_default_colors();
  if (COLORS >= 256) return ColourDepth::xterm256;
  if (COLORS >= 16) return ColourDepth::ansi16;
  if (COLORS >= 8) return ColourDepth::ansi8;
  return ColourDepth::monochrome;
}

CellStyle monochrome_style(int fore, int back) {
  CellStyle style;
  if (back != 0) style.attrs |= A_REVERSE;
  if (fore >= 8) style.attrs |= A_BOLD;
  style.blank = fore == back;  // the PC shows no text there, so neither do we
  return style;
}

}  // namespace

void TerminalPalette::start() {
  depth_ = chosen_depth();
}

const CellStyle& TerminalPalette::style(std::uint8_t attribute) {
  if (!known_[attribute]) {
    styles_[attribute] = make_style(attribute);
    known_[attribute] = true;
  }
  return styles_[attribute];
}

CellStyle TerminalPalette::make_style(std::uint8_t attribute) {
  int fore = attribute & 15;
  int back = (attribute >> 4) & 7;
  attr_t blink = (attribute & 0x80) != 0 ? A_BLINK : A_NORMAL;

  CellStyle style;
  short pair = -1;
  switch (depth_) {
    case ColourDepth::monochrome:
      break;
    case ColourDepth::ansi8:
      pair = pair_for(fore & 7, back, ANSI[fore & 7], ANSI[back]);
      if (fore >= 8) style.attrs |= A_BOLD;
      break;
    case ColourDepth::ansi16:
      pair = pair_for(fore, back, static_cast<short>(ANSI[fore & 7] + (fore & 8)), ANSI[back]);
      break;
    case ColourDepth::xterm256:
      pair = pair_for(fore, back, XTERM256[fore], XTERM256[back]);
      break;
  }
  // Without a pair (monochrome, or the terminal ran out of them) bold and reverse stand in.
  if (pair < 0)
    style = monochrome_style(fore, back);
  else
    style.pair = pair;
  style.attrs |= blink;
  return style;
}

short TerminalPalette::pair_for(int fore, int back, short fore_colour, short back_colour) {
  short& pair = pairs_[fore * 8 + back];
  if (pair == 0) {
    if (next_pair_ >= COLOR_PAIRS || init_pair(next_pair_, fore_colour, back_colour) == ERR)
      return -1;
    pair = next_pair_++;
  }
  return pair;
}

}  // namespace platform
