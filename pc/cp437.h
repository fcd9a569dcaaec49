// Code page 437, the character set of the PC's text screen, and its mapping to Unicode. Every one
// of the 256 characters has a glyph: 0 is shown as a blank, 1..31 and 127 as the PC's symbols
// (☺ ♥ ♪ ► ⌂ …), 128..255 as its letters, box lines, blocks and signs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/utf8.h"  // utf8_code_points, which the readings of UTF-8 here build on

namespace pc {

char32_t cp437_to_unicode(std::uint8_t c);

// The code page 437 character that writes `u` as text: printable ASCII and the characters
// 128..255. Nothing for code points the code page cannot hold, and for controls and symbols
// that stand in the first 32 positions.
std::optional<std::uint8_t> unicode_to_cp437(char32_t u);

// The code page 437 character whose glyph is `u`, among all 256 (the blank is 32).
std::optional<std::uint8_t> glyph_to_cp437(char32_t u);

// Appends the UTF-8 form of code point `u`.
void append_utf8(std::string& out, char32_t u);

std::string cp437_to_utf8(std::string_view text);

// Whether `text` holds a character that shows: one other than the three whose glyph is empty,
// 0, the blank (32) and 255. A text without one reads as nothing on the screen.
constexpr bool has_text(std::string_view text) {
  for (char c : text)
    if (c != '\0' && c != ' ' && static_cast<std::uint8_t>(c) != 0xFF) return true;
  return false;
}

// Nothing when `utf8` is not valid UTF-8 or holds a character that is not text of the code
// page (unicode_to_cp437), or with `glyphs`, not one of its glyphs (glyph_to_cp437).
std::optional<std::string> utf8_to_cp437(std::string_view utf8, bool glyphs = false);

}  // namespace pc
