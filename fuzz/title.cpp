// Fuzzes the title image builder: the input is the picture, a NUL byte, then the colour map.
//
// Properties: a source that is refused has a reason; a built image holds, cell by cell, the glyphs
// of the picture's lines (source_lines) with blanks after a short line, and gives the same colour
// to every cell whose key in the map is the same character, and to every cell past a short map
// line.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "pc/cp437.h"
#include "tools/source_text.h"
#include "tools/title_image.h"

namespace {

using fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view picture = input.substr(0, nul);
  const std::string_view colours =
      nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

  tools::TitleProblem problem;
  const std::optional<tools::TitleBytes> image = tools::build_title(picture, colours, problem);
  require(image.has_value() == problem.where.reason.empty(), "a refused title has a reason");
  if (!image) return 0;

  const std::vector<std::string_view> rows = tools::source_lines(picture);
  require(rows.size() == pc::SCREEN_ROWS, "a built picture has 25 lines");
  std::vector<std::string_view> map = tools::source_lines(colours);
  std::size_t rule = 0;
  while (map[rule] != "---") ++rule;
  map.erase(map.begin(), map.begin() + static_cast<long>(rule) + 1);
  require(map.size() == pc::SCREEN_ROWS, "a built colour map has 25 lines");

  std::map<char, std::uint8_t> colour_of;
  std::optional<std::uint8_t> filler;
  for (int row = 0; row < pc::SCREEN_ROWS; ++row) {
    std::string glyphs = pc::utf8_to_cp437(rows[row], true).value_or("");
    glyphs.resize(pc::SCREEN_COLS, ' ');
    for (int col = 0; col < pc::SCREEN_COLS; ++col) {
      const std::size_t cell = static_cast<std::size_t>(row * pc::SCREEN_COLS + col) * 2;
      require((*image)[cell] == static_cast<std::uint8_t>(glyphs[col]),
              "each cell holds the picture's glyph");
      const std::uint8_t attribute = (*image)[cell + 1];
      if (static_cast<std::size_t>(col) < map[row].size()) {
        auto [known, added] = colour_of.emplace(map[row][col], attribute);
        require(added || known->second == attribute, "one key, one colour");
      } else {
        if (!filler) filler = attribute;
        require(*filler == attribute, "cells past a short map line share the first colour");
      }
    }
  }
  return 0;
}
