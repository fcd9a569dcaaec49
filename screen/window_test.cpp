// Windows: borders and titles, saving and restoring with overlaps, the console hand-back, the
// interior's wrap and scroll, and harmless bad handles.
#include "screen/window.h"

#include <gtest/gtest.h>

#include "pc/machine.h"
#include "test_support/screen_text.h"
#include "test_support/scripted_backend.h"

namespace screen {
namespace {

using namespace test_support;

using pc::attribute;

// Checks the window kit against a booted machine whose screen is filled with a known pattern, so a
// cell that a window failed to give back shows up as a wrong letter or colour. The tests make,
// show and remove windows, write through the console between those steps, and then read cells,
// cursor and colour from the machine. The fixture's members depend on each other in declaration
// order: the key source feeds the boot, and the console comes from the booted machine.
class WindowTest : public ::testing::Test {
 protected:
  test_support::ScriptedBackend keys;
  // The member shares its name with the namespace; pc:: still finds the namespace, because a name
  // before :: is looked up only among namespaces, types and templates.
  pc::Machine& pc = pc::boot(keys);
  pc::Console& console = pc.console();
  void SetUp() override {
    start_windows();
    // A screen that shows whether each cell came back: row letters in varying colours.
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col)
        pc.screen().put(col, row, static_cast<std::uint8_t>('a' + (row + col) % 26),
                        static_cast<std::uint8_t>(row + col));
  }
  // Both ranges are inclusive, and each row ends in a newline, the last one too, so expected
  // pictures need a trailing newline.
  std::string rows(int from, int to, int left, int right) {
    std::string text;
    for (int row = from; row <= to; ++row)
      text += test_support::row_text(pc.screen(), row, left, right) + "\n";
    return text;
  }
};

TEST_F(WindowTest, BordersAndCentredTitles) {
  WINDOWPTR dbl = MAKEWIN(3, 2, 10, 3, 6, 7, 14, 1, BORDER_DOUBLE, 15, 4);
  // The interior is 8 columns wide, so the 2 letters leave 3 border cells on each side and "Hi"
  // lands in columns 6 and 7.
  EXPECT_TRUE(TITLEWIN(dbl, "Hi", 12, 1, 0));
  WINDOWPTR sgl = MAKEWIN(14, 2, 20, 2, 6, 7, 7, 0, BORDER_SINGLE, 7, 0);
  EXPECT_TRUE(TITLEWIN(sgl, "A long title", 7, 0, 0));  // cut to the 7 interior columns
  WINDOWPTR bare = MAKEWIN(23, 2, 25, 2, 6, 7, 7, 0, BORDER_NONE, 7, 0);
  EXPECT_FALSE(TITLEWIN(bare, "x", 7, 0, 0));
  for (WINDOWPTR w : {dbl, sgl, bare}) EXPECT_TRUE(DISPWIN(w));
  // Columns 12 and 22 lie between the frames and keep the background: row 1, column 12 is 'a' + 13
  // = 'n'. The borderless window blanks only columns 23 to 25 of row 2.
  EXPECT_EQ(rows(1, 4, 2, 26),
            "╔═══Hi═══╗n┌A long ┐xyzab\n"
            "║        ║o│       │y   c\n"
            "║        ║p└───────┘zabcd\n"
            "╚════════╝qrstuvwxyzabcde\n");
  EXPECT_EQ(pc.screen().attr(2, 1), attribute(15, 4));
  // Column 6 holds the H of the title, so it carries the title's colours and not the border's.
  EXPECT_EQ(pc.screen().attr(6, 1), attribute(12, 1));
  EXPECT_EQ(pc.screen().attr(3, 2), attribute(14, 1));
}

TEST_F(WindowTest, OverlappingWindowsRestoreWhatTheyCovered) {
  // Held by value, not by reference, so it keeps the pattern while the windows draw over the live
  // screen.
  const pc::CellMemory original = pc.screen();
  auto same_as_original = [&](int top, int bottom, int left, int right) {
    for (int row = top; row <= bottom; ++row)
      for (int col = left; col <= right; ++col)
        if (pc.screen().ch(col, row) != original.ch(col, row) ||
            pc.screen().attr(col, row) != original.attr(col, row))
          return false;
    return true;
  };
  WINDOWPTR a = MAKEWIN(5, 5, 30, 10, 6, 7, 14, 1, BORDER_DOUBLE, 14, 1);   // covers 4..31 x 4..11
  WINDOWPTR b = MAKEWIN(20, 8, 50, 12, 6, 7, 15, 4, BORDER_SINGLE, 15, 4);  // 19..51 x 7..13
  DISPWIN(a);
  console.write("window a");
  DISPWIN(b);
  console.write("window b");
  // Taken after the text is written, so the comparison below covers b's contents as well as its
  // frame.
  const std::string b_shows = rows(7, 13, 19, 51);
  EXPECT_TRUE(ZAPWIN(a));  // raised above b and removed; b stays as it was
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(rows(7, 13, 19, 51), b_shows);
  // These two areas are the part of a's frame that b does not cover: the rows above b, then the
  // columns to its left.
  EXPECT_TRUE(same_as_original(4, 6, 4, 31));
  EXPECT_TRUE(same_as_original(7, 11, 4, 18));
  console.write(" more");  // b is current again
  // The text continues at the column where b's cursor stood before a was removed: 8 characters,
  // then 5 more, fill columns 20 to 32.
  EXPECT_EQ(test_support::row_text(pc.screen(), 8, 20, 32), "window b more");
  EXPECT_TRUE(ZAPWIN(b));
  EXPECT_TRUE(same_as_original(1, 25, 1, 80));
}

TEST_F(WindowTest, TheConsoleGoesWithTheCurrentWindowAndComesBack) {
  // Colour, position and cursor shape are set to values that differ from window a's, so the last
  // checks can tell a real restore from leftovers.
  console.set_colour(attribute(3, 0));
  console.go_to(40, 20);
  pc.cursor().top_scan = 0;
  WINDOWPTR a = MAKEWIN(10, 5, 30, 9, 6, 7, 14, 1, BORDER_DOUBLE, 14, 1);
  WINDOWPTR b = MAKEWIN(40, 5, 60, 9, 0, 7, 15, 4, BORDER_DOUBLE, 15, 4);
  DISPWIN(a);
  EXPECT_EQ(pc.cursor().col, 10);
  EXPECT_EQ(pc.cursor().row, 5);
  EXPECT_EQ(pc.cursor().top_scan, 6);
  EXPECT_EQ(console.colour(), attribute(14, 1));
  // Interior coordinates: for a window starting at column 10, row 5 this is screen column 12, row
  // 6.
  GOTOWIN(3, 2);
  console.set_colour(attribute(12, 1));  // a colour of the moment; the window's own returns
  DISPWIN(b);
  EXPECT_EQ(console.area().left, 40);
  EXPECT_EQ(pc.cursor().top_scan, 0);
  ZAPWIN(b);
  EXPECT_EQ(console.area().left, 10);
  EXPECT_EQ(console.x(), 3);
  EXPECT_EQ(console.y(), 2);
  EXPECT_EQ(console.colour(), attribute(14, 1));
  EXPECT_EQ(pc.cursor().top_scan, 6);
  ZAPWIN(a);
  EXPECT_EQ(console.area().right, 80);
  EXPECT_EQ(console.area().bottom, 25);
  EXPECT_EQ(pc.cursor().col, 40);
  EXPECT_EQ(pc.cursor().row, 20);
  EXPECT_EQ(pc.cursor().top_scan, 0);
  EXPECT_EQ(console.colour(), attribute(3, 0));
}

TEST_F(WindowTest, TextWrapsAndScrollsInsideTheInterior) {
  WINDOWPTR w = MAKEWIN(10, 10, 14, 11, 6, 7, 7, 0, BORDER_SINGLE, 7, 0);
  DISPWIN(w);
  console.write_line("abcdefg");
  console.write("hi");
  // Five columns hold "abcde", and "fg" wraps to the second row. The line end then scrolls the
  // two-row interior, which loses "abcde" and leaves "hi" on the bottom row.
  EXPECT_EQ(rows(9, 12, 9, 15),
            "┌─────┐\n"
            "│fg   │\n"
            "│hi   │\n"
            "└─────┘\n");
  // Moves the cursor away from behind "hi", so the last check shows that clearing left it at
  // column 1.
  GOTOWIN(1, 1);
  CLEARWIN(15, 4);
  EXPECT_EQ(rows(10, 11, 10, 14), "     \n     \n");
  EXPECT_EQ(pc.screen().attr(14, 11), attribute(15, 4));
  EXPECT_EQ(console.colour(), attribute(7, 0));
  EXPECT_EQ(console.x(), 1);
}

TEST_F(WindowTest, BadHandlesAreHarmless) {
  std::string before = test_support::screen_picture(pc.screen());
  WINDOWPTR nil = nullptr;
  EXPECT_FALSE(DISPWIN(nil));
  EXPECT_FALSE(TITLEWIN(nil, "x", 1, 1, 0));
  EXPECT_FALSE(ZAPWIN(nil));
  WINDOWPTR w = MAKEWIN(1, 1, 5, 5, 6, 7, 7, 0, BORDER_SINGLE, 7, 0);
  // ZAPWIN sets its argument to nil, so a second copy is needed to try a handle whose window is
  // gone.
  WINDOWPTR stale = w;
  EXPECT_TRUE(ZAPWIN(w));  // made but never shown: freed, nothing drawn
  EXPECT_FALSE(DISPWIN(stale));
  EXPECT_FALSE(ZAPWIN(stale));
  EXPECT_EQ(MAKEWIN(5, 1, 4, 1, 6, 7, 7, 0, 0, 7, 0), nullptr);
  // Making this window succeeds because its corners are in order; only showing it fails, as column
  // 81 is past the screen.
  WINDOWPTR off = MAKEWIN(70, 1, 81, 2, 6, 7, 7, 0, 0, 7, 0);
  EXPECT_FALSE(DISPWIN(off));
  EXPECT_EQ(test_support::screen_picture(pc.screen()), before);
}

TEST_F(WindowTest, ABorderOffTheScreenIsCut) {
  // The interior takes the whole screen, so the border would fall on row 0, row 26, column 0 and
  // column 81, and none of it is drawn.
  WINDOWPTR w = MAKEWIN(1, 1, 80, 25, 6, 7, 7, 0, BORDER_DOUBLE, 7, 0);
  EXPECT_TRUE(DISPWIN(w));
  EXPECT_EQ(test_support::row_text(pc.screen(), 1, 1, 3), "   ");
  ZAPWIN(w);
  EXPECT_EQ(test_support::row_text(pc.screen(), 1, 1, 3), "cde");
}

TEST_F(WindowTest, WithoutAWindowTheScreenIsTheConsoleArea) {
  // With no window shown the coordinates are those of the screen, so the bottom right corner is a
  // valid target.
  GOTOWIN(80, 25);
  EXPECT_EQ(pc.cursor().col, 80);
  CLEARWIN(0, 3);
  EXPECT_EQ(test_support::row_text(pc.screen(), 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(pc.screen().attr(80, 25), attribute(0, 3));
  EXPECT_EQ(pc.cursor().row, 25);
}

}  // namespace
}  // namespace screen
