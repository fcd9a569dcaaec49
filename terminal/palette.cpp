// The DOS colours on the terminal's colours, and the code page 437 characters on its characters.
#include "terminal/palette.h"

#include <cwchar>
#include <string>

#include "pc/colours.h"
#include "pc/cp437.h"

namespace terminal {
namespace {

// The nearest xterm-256 colours to the PC's palette, in DOS order: black, blue, green, cyan, red,
// magenta, brown (170,85,0: not olive), light grey, then the bright eight.
constexpr std::int16_t XTERM256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                       240, 63, 83, 87, 203, 207, 227, 231};

// The PC's palette on a direct-colour terminal. Such terminals read the numbers below 8 as the
// ANSI colours, so black is sent as the nearest colour above them.
constexpr std::int32_t direct_colour(int colour) {
  return colour == 0 ? 0x010101 : pc::PALETTE_RGB[colour];
}

// DOS colour order to ANSI colour order (ANSI has red at 1 and blue at 4).
constexpr std::int16_t ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The terminfo ncv bits of the attributes used here.
constexpr int NCV_REVERSE = 4, NCV_BLINK = 8, NCV_BOLD = 32;

// Stand-ins for terminals without Unicode: ASCII, where the line-drawing set has no letter.
constexpr char LOW_STAND_IN[] = " oo****.ooo????*><|!??_|^v><L-^v";
constexpr char HIGH_STAND_IN[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><||/~o..vn2# ";
// The VT100 line-drawing letter of each character 0xB0..0xDF; a blank where there is none.
constexpr char BOX_LINE_ACS[] =
    "   xuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl0    ";
static_assert(sizeof LOW_STAND_IN == 33 && sizeof HIGH_STAND_IN == 129 &&
              sizeof BOX_LINE_ACS == 49);

char stand_in(std::uint8_t c) {
  if (c < 0x20) return LOW_STAND_IN[c];
  if (c < 0x7F) return static_cast<char>(c);
  if (c == 0x7F) return '?';
  return HIGH_STAND_IN[c - 0x80];
}

char acs_letter(std::uint8_t c) {
  if (c >= 0xB0 && c <= 0xDF) return BOX_LINE_ACS[c - 0xB0] == ' ' ? '\0' : BOX_LINE_ACS[c - 0xB0];
  switch (c) {
    case 0x04:
      return '`';  // diamond
    case 0x07:
    case 0xF9:
    case 0xFA:
      return '~';  // bullet
    case 0x10:
    case 0x1A:
      return '+';  // arrow pointing right
    case 0x11:
    case 0x1B:
      return ',';  // arrow pointing left
    case 0x18:
    case 0x1E:
      return '-';  // arrow pointing up
    case 0x19:
    case 0x1F:
      return '.';  // arrow pointing down
    case 0xE3:
      return '{';  // pi
    case 0xF1:
      return 'g';  // plus/minus
    case 0xF2:
      return 'z';  // greater than or equal
    case 0xF3:
      return 'y';  // less than or equal
    case 0xF8:
      return 'f';  // degree
    default:
      return 0;
  }
}

TerminalCell ascii_cell(char c) {
  TerminalCell cell;
  cell.text[0] = c;
  return cell;
}

// A monochrome display shows black text on the light background in reverse video, and every other
// pair as its normal text, bright when the text colour is. Black on black shows as normal text too:
// the game's monochrome colours write their emphasis (titles, the real definition, typed answers)
// in black on black, and a display that hid it would hide the game's words.
TextStyle monochrome_style(int fore, int back) {
  TextStyle style;
  style.reverse = back == 7 && (fore & 7) == 0;
  style.bold = fore >= 8;
  return style;
}

}  // namespace

TerminalPalette::TerminalPalette(int colours, bool utf8, std::string_view line_drawing,
                                 int no_colour_video) {
  if (colours > 256)
    depth_ = ColourDepth::direct;
  else if (colours >= 256)
    depth_ = ColourDepth::xterm256;
  else if (colours >= 16)
    depth_ = ColourDepth::ansi16;
  else if (colours >= 8)
    depth_ = ColourDepth::ansi8;
  for (int a = 0; a < 256; ++a) {
    auto attribute = static_cast<std::uint8_t>(a);
    styles_[a] = make_style(attribute, no_colour_video);
  }
  make_glyphs(utf8, line_drawing);
}

TextStyle TerminalPalette::make_style(std::uint8_t attribute, int no_colour_video) {
  int fore = attribute & 15;
  int back = (attribute >> 4) & 7;
  TextStyle style;
  switch (depth_) {
    case ColourDepth::monochrome:
      style = monochrome_style(fore, back);
      no_colour_video = 0;
      break;
    case ColourDepth::ansi8:
      style.fore = ANSI[fore & 7];
      style.back = ANSI[back];
      style.bold = fore >= 8;
      break;
    case ColourDepth::ansi16:
      style.fore = static_cast<std::int32_t>(ANSI[fore & 7] + (fore & 8));
      style.back = ANSI[back];
      break;
    case ColourDepth::xterm256:
      style.fore = XTERM256[fore];
      style.back = XTERM256[back];
      break;
    case ColourDepth::direct:
      style.fore = direct_colour(fore);
      style.back = direct_colour(back);
      break;
  }
  style.blink = (attribute & 0x80) != 0;
  // Attributes that the terminal cannot show together with colours are left out.
  if (no_colour_video & NCV_BOLD) style.bold = false;
  if (no_colour_video & NCV_BLINK) style.blink = false;
  if (no_colour_video & NCV_REVERSE) style.reverse = false;
  return style;
}

void TerminalPalette::make_glyphs(bool utf8, std::string_view line_drawing) {
  // The character that shows each VT100 letter, where it is a printable ASCII one.
  std::array<char, 128> shown_as{};
  for (std::size_t i = 0; i + 1 < line_drawing.size(); i += 2) {
    auto letter = static_cast<unsigned char>(line_drawing[i]);
    auto shown = static_cast<unsigned char>(line_drawing[i + 1]);
    if (letter < 128 && shown >= 0x20 && shown < 0x7F) shown_as[letter] = static_cast<char>(shown);
  }
  for (int c = 0; c < 256; ++c) {
    auto byte = static_cast<std::uint8_t>(c);
    TerminalCell& glyph = glyphs_[c];
    glyph = ascii_cell(stand_in(byte));
    if (utf8) {
      char32_t u = pc::cp437_to_unicode(byte);
      if (wcwidth(static_cast<wchar_t>(u)) == 1) {
        std::string text;
        pc::append_utf8(text, u);
        glyph.text = {};
        text.copy(glyph.text.data(), glyph.text.size());
        glyph.length = static_cast<std::uint8_t>(text.size());
      }
    } else if (char letter = acs_letter(byte); letter != 0 && shown_as[letter] != 0) {
      glyph.text[0] = shown_as[letter];
      glyph.line_drawing = true;
    }
  }
}

}  // namespace terminal
