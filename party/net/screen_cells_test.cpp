// The spans of cells that the /screen page is sent: which cells a change covers, and how.
#include "party/net/screen_cells.h"

#include <gtest/gtest.h>

#include <functional>

namespace party {
namespace {

using nlohmann::json;

// Every cell is written out, so the expected spans rest on a known start: a space with attribute
// 0x07, which is the 7 in their runs.
pc::CellMemory blank_screen() {
  pc::CellMemory screen;
  for (int row = 1; row <= pc::SCREEN_ROWS; ++row)
    for (int col = 1; col <= pc::SCREEN_COLS; ++col) screen.put(col, row, ' ', 0x07);
  return screen;
}

// Each case changes a copy of the blank screen and compares the spans with JSON written by hand.
// Attributes are decimal there, so 0x1E reads as 30 and 0x70 as 112.
TEST(ScreenCells, ChangedSpansCoverEveryChangeAndLittleElse) {
  struct Case {
    const char* what;
    std::function<void(pc::CellMemory&)> change;
    json spans;
  };
  // The gap counts the unchanged cells between two changes. Columns 10 and 18 leave 7, under
  // SPAN_GAP, and give one span of nine cells; columns 10 and 19 leave 8 and give two.
  const Case cases[] = {
      {"nothing", [](pc::CellMemory&) {}, json::array()},
      {"a cell rewritten as it was", [](pc::CellMemory& s) { s.put(3, 3, ' ', 0x07); },
       json::array()},
      {"one cell", [](pc::CellMemory& s) { s.put(5, 3, 'A', 0x1E); },
       json::parse(R"([[3, 5, "A", [30, 1]]])")},
      {"its attribute alone", [](pc::CellMemory& s) { s.attr(1, 1) = 0x70; },
       json::parse(R"([[1, 1, " ", [112, 1]]])")},
      {"the last cell", [](pc::CellMemory& s) { s.put(80, 25, 'z', 0x8F); },
       json::parse(R"([[25, 80, "z", [143, 1]]])")},
      {"a word, its attributes as runs",
       [](pc::CellMemory& s) {
         // The first two cells share 0x1E and make the run 30, 2; the third has 0x4F and starts
         // the run 79, 1.
         s.put(10, 2, 'a', 0x1E), s.put(11, 2, 'b', 0x1E), s.put(12, 2, 'c', 0x4F);
       },
       json::parse(R"([[2, 10, "abc", [30, 2, 79, 1]]])")},
      {"two changes fewer than SPAN_GAP apart: one span over the cells between",
       [](pc::CellMemory& s) { s.put(10, 2, 'a', 0x07), s.put(10 + SPAN_GAP, 2, 'b', 0x07); },
       json::parse(R"([[2, 10, "a       b", [7, 9]]])")},
      {"two changes SPAN_GAP apart: two spans",
       [](pc::CellMemory& s) { s.put(10, 2, 'a', 0x07), s.put(11 + SPAN_GAP, 2, 'b', 0x07); },
       json::parse(R"([[2, 10, "a", [7, 1]], [2, 19, "b", [7, 1]]])")},
      {"rows from the top",
       [](pc::CellMemory& s) { s.put(1, 25, 'y', 0x07), s.put(1, 1, 'x', 0x07); },
       json::parse(R"([[1, 1, "x", [7, 1]], [25, 1, "y", [7, 1]]])")},
      {"code page 437 glyphs, one unit each",
       [](pc::CellMemory& s) {
         // Byte 0x00 is expected as a plain space but 0xFF as a no-break space, so the two stay
         // distinct in the JSON. All six cells share one attribute, hence the single run.
         s.put(1, 4, 0xC9, 0x07), s.put(2, 4, 0x00, 0x07), s.put(3, 4, 0x01, 0x07);
         s.put(4, 4, 0xFF, 0x07), s.put(5, 4, '"', 0x07), s.put(6, 4, 0x7F, 0x07);
       },
       json::parse(R"([[4, 1, "\u2554 \u263a\u00a0\"\u2302", [7, 6]]])")},
  };
  for (const Case& c : cases) {
    const pc::CellMemory before = blank_screen();
    pc::CellMemory after = before;
    c.change(after);
    EXPECT_EQ(changed_spans(before, after), c.spans) << c.what;
  }
}

TEST(ScreenCells, AllSpansAreTheWholeScreenARowEach) {
  pc::CellMemory screen = blank_screen();
  // One odd cell at the very end splits the last row's run into 79 cells of 0x07 and one of 0x4E,
  // decimal 78.
  screen.put(80, 25, 0xDB, 0x4E);
  const json spans = all_spans(screen);
  ASSERT_EQ(spans.size(), 25u);
  for (int row = 1; row <= pc::SCREEN_ROWS; ++row) {
    // Rows count from 1 but the array from 0.
    const json& span = spans[row - 1];
    EXPECT_EQ(span[0], row);
    EXPECT_EQ(span[1], 1);
    EXPECT_EQ(span[3], row < 25 ? json::parse("[7, 80]") : json::parse("[7, 79, 78, 1]"));
  }
  EXPECT_EQ(spans[24][2], std::string(79, ' ') + "\u2588");
  // This holds only if a default CellMemory differs from the screen at both ends of each row, with
  // no SPAN_GAP equal cells in between.
  EXPECT_EQ(changed_spans(pc::CellMemory(), screen), spans);
}

TEST(ScreenCells, BlankedLeavesAttributesAndTheRestOfTheScreen) {
  pc::CellMemory screen = blank_screen();
  for (int col = 1; col <= 6; ++col) screen.put(col, 1, 'Q', 0x1F);
  screen.put(80, 25, 'Q', 0x1F);
  // An area is left, top, right, bottom. The second runs past column 80 and row 25, so only its
  // part on the screen may be touched.
  const pc::CellMemory hidden = blanked(screen, {{2, 1, 4, 1}, {79, 24, 90, 30}});
  pc::CellMemory expected = screen;
  for (int col = 2; col <= 4; ++col) expected.ch(col, 1) = ' ';
  expected.ch(80, 25) = ' ';
  // The bytes take in the attributes too, so 0x1F must survive under the blanked cells.
  EXPECT_EQ(hidden.bytes(), expected.bytes());
}

}  // namespace
}  // namespace party
