// The too-small notice wrapped to the terminal: no line too long, no size split across lines, no
// word lost while the words fit.
#include "terminal/size_notice.h"

#include <gtest/gtest.h>

#include <string>

namespace terminal {
namespace {

// Puts back the single space that each wrap took out, so a notice with no word cut equals its
// unwrapped text.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

TEST(SizeNotice, FitsTheTerminalAndKeepsEachSizeOnOneLine) {
  struct Case {
    int rows, cols;
    std::size_t width;  // the longest line allowed
  };
  // Widths follow from cols - 2, capped at 60: 79 gives 60, 40 gives 38. The 8 of 10 columns just
  // holds "terminal" and "80 x 25;", so no word is cut.
  for (Case c :
       {Case{24, 79, 60}, Case{40, 200, 60}, Case{25, 40, 38}, Case{10, 12, 10}, Case{5, 10, 8}}) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    std::vector<std::string> lines = size_notice(c.rows, c.cols);
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), c.width) << line;
      EXPECT_FALSE(line.empty());
    }
    std::string this_one = std::to_string(c.cols) + " x " + std::to_string(c.rows);
    EXPECT_EQ(joined(lines), "MORV needs a terminal of at least 80 x 25; this one is " + this_one +
                                 ". Please enlarge it.");
    // Looks at each line alone, since the joined text reads the same when a size is split at a
    // space.
    auto on_one_line = [&](const std::string& size) {
      for (const std::string& line : lines)
        if (line.find(size) != std::string::npos) return true;
      return false;
    };
    EXPECT_TRUE(on_one_line("80 x 25"));
    EXPECT_TRUE(on_one_line(this_one));
  }
}

TEST(SizeNotice, CutsWordsLongerThanTheLineOnATinyTerminal) {
  std::vector<std::string> lines = size_notice(3, 3);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 1u) << line;
  EXPECT_EQ(lines.front(), "M");
  // -5 columns clamp to width 1 as 3 do, and each word, a size included, gives one line whatever
  // its digits.
  EXPECT_EQ(size_notice(0, -5).size(), lines.size());
}

}  // namespace
}  // namespace terminal
