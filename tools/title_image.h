// The readable sources of the title screen and the 4000-byte image built from them.
//
// The picture is 25 lines of at most 80 characters in UTF-8, each a glyph of code page 437;
// shorter lines are filled with blanks. The colour map first names its colours, one a line:
//   KEY FORE BACK [blink]      a key character, a text colour 0..15, a background colour 0..7
// ('#' lines and blank lines are skipped), then, after a line "---", gives 25 lines of at most 80
// keys, one per cell of the picture; missing keys take the first colour named. Both are read as
// source_lines (a byte-order mark and Windows line ends are ignored) and must be valid UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/cell_memory.h"
#include "tools/diagnostic.h"

namespace tools {

using TitleBytes = std::array<std::uint8_t, pc::SCREEN_BYTES>;

enum class TitleSource { picture, colours };

// What is wrong, in which of the two sources, and on which line of it.
struct TitleProblem {
  TitleSource source = TitleSource::picture;
  Diagnostic where;
};

// The image, or nothing with `problem` saying what is wrong.
std::optional<TitleBytes> build_title(std::string_view picture, std::string_view colours,
                                      TitleProblem& problem);

}  // namespace tools
