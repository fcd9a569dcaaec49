// Building the title image from the picture and its colour map.
#include "tools/title_image.h"

#include <map>
#include <sstream>
#include <vector>

#include "pc/cp437.h"
#include "tools/source_text.h"

namespace tools {

// Turns the two sources into the screen image in stages, each relying on the checks before it:
// both texts are split into lines and searched for invalid UTF-8, the legend is read up to "---",
// and then each picture row is paired with its row of keys, cell by cell. The first fault ends the
// build, with its position and reason in `problem`, which a successful build leaves as it was.
std::optional<TitleBytes> build_title(std::string_view picture, std::string_view colours,
                                      TitleProblem& problem) {
  auto fail = [&](TitleSource source, std::size_t line, int column, const std::string& what) {
    problem = {source, {static_cast<int>(line), column, what}};
    return std::nullopt;
  };
  const std::vector<std::string_view> rows = source_lines(picture);
  const std::vector<std::string_view> map_lines = source_lines(colours);
  for (const auto& [source, lines] :
       {std::pair{TitleSource::picture, &rows}, std::pair{TitleSource::colours, &map_lines}})
    for (std::size_t k = 0; k < lines->size(); ++k)
      if (std::optional<int> column = invalid_utf8_column((*lines)[k]))
        return fail(source, k + 1, *column, "invalid UTF-8");
  if (rows.size() != pc::SCREEN_ROWS)
    return fail(TitleSource::picture, 0, 0,
                "25 lines expected, " + std::to_string(rows.size()) + " found");

  std::map<char, std::uint8_t> legend;
  char first_key = 0;
  std::size_t at = 0;
  // Stops at the "---" line or at the end of the lines; the check after the loop tells the two
  // apart.
  for (; at < map_lines.size() && map_lines[at] != "---"; ++at) {
    const std::string_view line = map_lines[at];
    // The blank test comes first, so line[0] is not read from an empty line.
    if (line.find_first_not_of(" \t") == std::string_view::npos || line[0] == '#') continue;
    std::istringstream fields{std::string(line)};
    char key;
    int fore, back;
    std::string blink;
    // The key is a single byte, so a key character of several bytes fails here when its second
    // byte is read as a number.
    if (!(fields >> key >> fore >> back))
      return fail(TitleSource::colours, at + 1, 0, "KEY FORE BACK [blink] expected");
    fields >> blink;
    if (fore < 0 || fore > 15 || back < 0 || back > 7 || (!blink.empty() && blink != "blink"))
      return fail(TitleSource::colours, at + 1, 0, "colours out of range");
    // A key named twice takes its later colour, while first_key stays with the first line. "B 12 4
    // blink" gives 0x4C, and 0x80 added makes 0xCC.
    legend[key] = static_cast<std::uint8_t>(pc::attribute(fore, back) | (blink.empty() ? 0 : 0x80));
    if (!first_key) first_key = key;
  }
  if (!first_key || at == map_lines.size())
    return fail(TitleSource::colours, 0, 0, "a legend, then \"---\", expected");
  const std::size_t first_map_line = at + 2;  // the file's line of the first row of keys
  std::vector<std::string> keys(map_lines.begin() + static_cast<long>(at) + 1, map_lines.end());
  if (keys.size() != pc::SCREEN_ROWS)
    return fail(TitleSource::colours, 0, 0,
                "25 map lines expected after \"---\", " + std::to_string(keys.size()) + " found");

  TitleBytes image;
  for (int row = 0; row < pc::SCREEN_ROWS; ++row) {
    const std::size_t picture_line = static_cast<std::size_t>(row) + 1;
    const std::size_t map_line = first_map_line + static_cast<std::size_t>(row);
    std::optional<std::string> glyphs = pc::utf8_to_cp437(rows[row], true);
    if (!glyphs)
      return fail(TitleSource::picture, picture_line, 0, "a character outside code page 437");
    // Measured after conversion, when each glyph is one byte; the UTF-8 row may be longer. This
    // must precede the resize, which would silently cut a long row.
    if (glyphs->size() > pc::SCREEN_COLS)
      return fail(TitleSource::picture, picture_line, 0, "more than 80 cells");
    if (keys[row].size() > pc::SCREEN_COLS)
      return fail(TitleSource::colours, map_line, 0, "more than 80 keys");
    glyphs->resize(pc::SCREEN_COLS, ' ');
    keys[row].resize(pc::SCREEN_COLS, first_key);
    for (int col = 0; col < pc::SCREEN_COLS; ++col) {
      auto colour = legend.find(keys[row][col]);
      if (colour == legend.end())
        return fail(TitleSource::colours, map_line, col + 1,
                    std::string("key '") + keys[row][col] + "' is not in the legend");
      // Two bytes a cell, glyph then colour: row 1, column 2 starts at (80 + 2) * 2 = 164.
      std::size_t cell = static_cast<std::size_t>(row * pc::SCREEN_COLS + col) * 2;
      image[cell] = static_cast<std::uint8_t>((*glyphs)[col]);
      image[cell + 1] = colour->second;
    }
  }
  return image;
}

}  // namespace tools
