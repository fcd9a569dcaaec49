// Building the title image from its picture and colour map.
#include "tools/title_image.h"

#include <gtest/gtest.h>

#include <string>

namespace tools {
namespace {

std::string lines(int n, const std::string& first = "") {
  std::string text = first.empty() ? "" : first + "\n";
  for (int i = first.empty() ? 0 : 1; i < n; ++i) text += "\n";
  return text;
}

TEST(TitleImageTest, GlyphsAndColoursCellByCell) {
  std::string picture = lines(25, "╔═☺ MORV");
  std::string colours = "# legend\n. 7 0\nY 14 1\nB 12 4 blink\n---\n" + lines(25, "YYB");
  std::string problem;
  std::optional<TitleBytes> image = build_title(picture, colours, problem);
  ASSERT_TRUE(image) << problem;
  const std::uint8_t start[] = {0xC9, 0x1E, 0xCD, 0x1E, 0x01, 0xCC, ' ', 0x07, 'M', 0x07};
  EXPECT_TRUE(std::equal(std::begin(start), std::end(start), image->begin()));
  EXPECT_EQ((*image)[3998], ' ');  // short lines are filled with blanks in the first colour
  EXPECT_EQ((*image)[3999], 0x07);
}

TEST(TitleImageTest, ProblemsAreNamed) {
  const std::string legend = ". 7 0\n---\n";
  const std::pair<std::string, std::string> cases[] = {
      {lines(24), legend + lines(25)},
      {lines(25), legend + lines(24)},
      {lines(25, std::string(81, 'x')), legend + lines(25)},
      {lines(25, "€"), legend + lines(25)},
      {lines(25), legend + lines(25, "Q")},
      {lines(25), ". 7 9\n---\n" + lines(25)},
      {lines(25), lines(25)},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(build_title(c.first, c.second, problem));
    EXPECT_FALSE(problem.empty());
  }
}

}  // namespace
}  // namespace tools
