// The readable sources of the title screen and the 4000-byte image built from them.
//
// The picture is 25 lines of at most 80 characters in UTF-8, each a glyph of code page 437;
// shorter lines are filled with blanks. The colour map first names its colours, one a line:
//   KEY FORE BACK [blink]      a key character, a text colour 0..15, a background colour 0..7
// ('#' lines are comments), then, after a line "---", gives 25 lines of at most 80 keys, one per
// cell of the picture; missing keys take the first colour named.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/cell_memory.h"

namespace tools {

using TitleBytes = std::array<std::uint8_t, pc::SCREEN_BYTES>;

// The image, or nothing with `problem` saying what is wrong and on which line.
std::optional<TitleBytes> build_title(std::string_view picture, std::string_view colours,
                                      std::string& problem);

}  // namespace tools
