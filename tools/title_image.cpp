// Building the title image from the picture and its colour map.
#include "tools/title_image.h"

#include <map>
#include <sstream>
#include <vector>

#include "pc/cp437.h"

namespace tools {
namespace {

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::optional<TitleBytes> build_title(std::string_view picture, std::string_view colours,
                                      std::string& problem) {
  auto fail = [&](const std::string& what) {
    problem = what;
    return std::nullopt;
  };
  std::vector<std::string> rows = lines_of(picture);
  if (rows.size() != pc::SCREEN_ROWS) return fail("picture: 25 lines expected");

  std::vector<std::string> map_lines = lines_of(colours);
  std::map<char, std::uint8_t> legend;
  char first_key = 0;
  std::size_t at = 0;
  for (; at < map_lines.size() && map_lines[at] != "---"; ++at) {
    const std::string& line = map_lines[at];
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    char key;
    int fore, back;
    std::string blink;
    if (!(fields >> key >> fore >> back))
      return fail("colours:" + std::to_string(at + 1) + ": KEY FORE BACK [blink] expected");
    fields >> blink;
    if (fore < 0 || fore > 15 || back < 0 || back > 7 || (!blink.empty() && blink != "blink"))
      return fail("colours:" + std::to_string(at + 1) + ": colours out of range");
    legend[key] = static_cast<std::uint8_t>(pc::attribute(fore, back) | (blink.empty() ? 0 : 0x80));
    if (!first_key) first_key = key;
  }
  if (!first_key || at == map_lines.size())
    return fail("colours: a legend, then \"---\", expected");
  std::vector<std::string> keys(map_lines.begin() + static_cast<long>(at) + 1, map_lines.end());
  if (keys.size() != pc::SCREEN_ROWS) return fail("colours: 25 map lines expected");

  TitleBytes image;
  for (int row = 0; row < pc::SCREEN_ROWS; ++row) {
    std::optional<std::string> glyphs = pc::utf8_to_cp437(rows[row], true);
    std::string where = ":" + std::to_string(row + 1) + ": ";
    if (!glyphs) return fail("picture" + where + "a character outside code page 437");
    if (glyphs->size() > pc::SCREEN_COLS || keys[row].size() > pc::SCREEN_COLS)
      return fail("line" + where + "more than 80 cells");
    glyphs->resize(pc::SCREEN_COLS, ' ');
    keys[row].resize(pc::SCREEN_COLS, first_key);
    for (int col = 0; col < pc::SCREEN_COLS; ++col) {
      auto colour = legend.find(keys[row][col]);
      if (colour == legend.end())
        return fail("colours" + where + "key '" + keys[row][col] + "' is not in the legend");
      std::size_t cell = static_cast<std::size_t>(row * pc::SCREEN_COLS + col) * 2;
      image[cell] = static_cast<std::uint8_t>((*glyphs)[col]);
      image[cell + 1] = colour->second;
    }
  }
  return image;
}

}  // namespace tools
