// Building the title image from its picture and colour map.
#include "tools/title_image.h"

#include <gtest/gtest.h>

#include <string>

namespace tools {
namespace {

// Runs small pictures and colour maps through build_title and compares the image bytes or the
// reported problem. The helper makes a text of exactly n line ends, with `first`, when given, as
// its first line, so that a case spells out only the row it is about and leaves the others to be
// padded. The cases cover a correct image, the same sources with Windows line ends, and a table of
// faulty sources.
std::string lines(int n, const std::string& first = "") {
  std::string text = first.empty() ? "" : first + "\n";
  for (int i = first.empty() ? 0 : 1; i < n; ++i) text += "\n";
  return text;
}

TEST(TitleImageTest, GlyphsAndColoursCellByCell) {
  std::string picture = lines(25, "╔═☺ MORV");
  std::string colours = "# legend\n. 7 0\nY 14 1\nB 12 4 blink\n---\n" + lines(25, "YYB");
  TitleProblem problem;
  std::optional<TitleBytes> image = build_title(picture, colours, problem);
  ASSERT_TRUE(image) << problem.where.reason;
  // Glyph and colour alternate. The map row "YYB" colours three cells: 14 on 1 is 0x1E, and 12 on
  // 4 with blink is 0xCC. From the fourth cell on the keys are missing, so the first colour, 0x07,
  // applies.
  const std::uint8_t start[] = {0xC9, 0x1E, 0xCD, 0x1E, 0x01, 0xCC, ' ', 0x07, 'M', 0x07};
  EXPECT_TRUE(std::equal(std::begin(start), std::end(start), image->begin()));
  // The last cell is 24 * 80 + 79 = 1999, so its glyph is at byte 3998.
  EXPECT_EQ((*image)[3998], ' ');  // short lines are filled with blanks in the first colour
  EXPECT_EQ((*image)[3999], 0x07);
}

// Windows line ends and a byte-order mark change nothing.
TEST(TitleImageTest, WindowsLineEndsAndByteOrderMark) {
  auto windows = [](std::string text) {
    // The insertion moves the line feed to at + 1, so the search goes on from at + 2; a smaller
    // step would find the same one again without end.
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
      text.insert(at, "\r");
    return "\xEF\xBB\xBF" + text;
  };
  const std::string picture = lines(25, "╔═☺ MORV"),
                    colours = ". 7 0\nY 14 1\n---\n" + lines(25, "YY");
  TitleProblem problem;
  std::optional<TitleBytes> plain = build_title(picture, colours, problem);
  ASSERT_TRUE(plain);
  EXPECT_EQ(build_title(windows(picture), windows(colours), problem), plain);
}

// Each problem names its source, the line of that source (0 for the whole file), the column
// where one is known, and the reason.
TEST(TitleImageTest, ProblemsAreNamed) {
  const std::string legend = ". 7 0\n---\n";
  const TitleSource P = TitleSource::picture, C = TitleSource::colours;
  const struct {
    std::string picture, colours;
    TitleSource source;
    int line, column;
    std::string reason;
  } cases[] = {
      {lines(24), legend + lines(25), P, 0, 0, "25 lines expected, 24 found"},
      {lines(25), legend + lines(24), C, 0, 0, "25 map lines expected after \"---\", 24 found"},
      {lines(25, std::string(81, 'x')), legend + lines(25), P, 1, 0, "more than 80 cells"},
      {lines(25), legend + lines(25, std::string(81, '.')), C, 3, 0, "more than 80 keys"},
      {lines(25, "€"), legend + lines(25), P, 1, 0, "a character outside code page 437"},
      {lines(25, "ab\xC3"), legend + lines(25), P, 1, 3, "invalid UTF-8"},
      {lines(25), "# c\n. 7 0\xFF\n---\n" + lines(25), C, 2, 6, "invalid UTF-8"},
      {lines(25), legend + lines(25, "..Q"), C, 3, 3, "key 'Q' is not in the legend"},
      {lines(25), "# c\n\n. 7 9\n---\n" + lines(25), C, 3, 0, "colours out of range"},
      {lines(25), ". 7\n---\n" + lines(25), C, 1, 0, "KEY FORE BACK [blink] expected"},
      {lines(25), lines(25), C, 0, 0, "a legend, then \"---\", expected"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a position left by an earlier one cannot satisfy the checks.
    TitleProblem problem;
    EXPECT_FALSE(build_title(c.picture, c.colours, problem)) << c.reason;
    EXPECT_EQ(problem.source, c.source) << c.reason;
    EXPECT_EQ(problem.where.line, c.line) << c.reason;
    EXPECT_EQ(problem.where.column, c.column) << c.reason;
    EXPECT_EQ(problem.where.reason, c.reason);
  }
}

}  // namespace
}  // namespace tools
