// How a cell of the PC's screen looks on this terminal: its attribute as terminal colours and
// video attributes (the DOS palette as RGB on direct-colour terminals, as the nearest colours on
// 256-colour ones, the ANSI colours on 16- and 8-colour
// ones, bold and reverse video on monochrome ones), its character as a UTF-8 glyph, a letter of
// the terminal's line-drawing set, or an ASCII stand-in.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "terminal/output.h"

namespace terminal {

enum class ColourDepth { monochrome, ansi8, ansi16, xterm256, direct };

class TerminalPalette {
 public:
  // `colours`: how many the terminal can show, 0 for none (or when colour is not wanted); more
  // than 256 means that its colour numbers are RGB values packed as r << 16 | g << 8 | b.
  // `utf8`: the terminal takes UTF-8. `line_drawing`: the terminal's acsc pairs (a letter of the
  // VT100 line-drawing set, then the character that shows it), empty without such a set.
  // `no_colour_video`: the terminfo ncv bits of the attributes that do not mix with colours.
  TerminalPalette(int colours, bool utf8, std::string_view line_drawing, int no_colour_video = 0);

  ColourDepth depth() const { return depth_; }
  bool colour() const { return depth_ != ColourDepth::monochrome; }

  TerminalCell cell(std::uint8_t ch, std::uint8_t attribute) const {
    TerminalCell shown = glyphs_[ch];
    shown.style = styles_[attribute];
    return shown;
  }

 private:
  TextStyle make_style(std::uint8_t attribute, int no_colour_video);
  void make_glyphs(bool utf8, std::string_view line_drawing);

  ColourDepth depth_ = ColourDepth::monochrome;
  std::array<TextStyle, 256> styles_{};
  std::array<TerminalCell, 256> glyphs_{};
};

}  // namespace terminal
