// Console output: wrapping, scrolling, positions outside the area, clearing.
#include "pc/console.h"

#include <gtest/gtest.h>

#include "test_support/console_fixture.h"
#include "test_support/screen_text.h"

namespace pc {
namespace {

using namespace test_support;

// Writes through the console and then reads characters, attributes and the cursor back. The last
// two tests work on the keyboard instead and catch Terminated, which carries the status and text
// the program would have ended with.
class ConsoleTest : public ConsoleFixture {
 protected:
  void use_area(int l, int t, int r, int b) { console.set_area({l, t, r, b}); }
};

TEST_F(ConsoleTest, WritesInTheConsoleColourAtTheCursor) {
  console.set_colour(attribute(14, 1));
  console.go_to(3, 2);
  console.write("Hi");
  EXPECT_EQ(row_text(pc.screen(), 2, 1, 5), "  Hi ");
  // Background 1 and text colour 14 give 1 << 4 | 14 = 0x1E; column 5, just after the text, keeps
  // its old attribute.
  EXPECT_EQ(pc.screen().attr(3, 2), 0x1E);
  EXPECT_EQ(pc.screen().attr(5, 2), 0x07);
  EXPECT_EQ(console.x(), 5);
}

TEST_F(ConsoleTest, WrapsAtTheRightEdgeAndScrollsBelowTheBottom) {
  use_area(10, 5, 14, 6);  // 5 columns, 2 rows
  // Five characters fill row 5 and the wrap puts "fgh" on row 6, the bottom one, so the line end
  // that follows has to scroll.
  console.write("abcdefgh");
  EXPECT_EQ(row_text(pc.screen(), 5, 10, 14), "abcde");
  EXPECT_EQ(row_text(pc.screen(), 6, 10, 14), "fgh  ");
  console.write_line();
  EXPECT_EQ(row_text(pc.screen(), 5, 10, 14), "fgh  ");
  EXPECT_EQ(row_text(pc.screen(), 6, 10, 14), "     ");
  EXPECT_EQ(console.y(), 2);
  EXPECT_EQ(row_text(pc.screen(), 5, 9, 9), " ");  // outside the area nothing moved
}

TEST_F(ConsoleTest, WritingTheLastCellOfTheAreaScrollsAtOnce) {
  use_area(1, 1, 3, 1);
  // The z fills column 3 of the only row, so put ends the line and scrolls the text away without
  // waiting for another character.
  console.write("xyz");
  EXPECT_EQ(row_text(pc.screen(), 1, 1, 3), "   ");
  EXPECT_EQ(console.x(), 1);
}

TEST_F(ConsoleTest, PositionsOutsideTheAreaAreIgnored) {
  use_area(10, 10, 20, 12);
  console.go_to(2, 2);
  // The area is 11 columns by 3 rows, so each pair is one step outside a different edge.
  for (auto [x, y] : {std::pair{0, 1}, {12, 1}, {1, 4}, {1, 0}}) {
    console.go_to(x, y);
    EXPECT_EQ(console.x(), 2);
    EXPECT_EQ(console.y(), 2);
  }
}

TEST_F(ConsoleTest, ControlBytesAreStoredAsCharacters) {
  console.write(std::string("\x07\x0d\x0a\x1b", 4));
  EXPECT_EQ(row_text(pc.screen(), 1, 1, 4), "•♪◙←");
  EXPECT_EQ(keys.beeps(), 0);
}

TEST_F(ConsoleTest, ClearBlanksTheAreaAndHomesTheCursor) {
  console.write("text");
  use_area(2, 2, 4, 3);
  console.set_colour(attribute(15, 4));
  console.go_to(3, 2);
  console.clear();
  EXPECT_EQ(console.x(), 1);
  EXPECT_EQ(console.y(), 1);
  // Column 4, row 3 is the area's last cell, blanked with 4 << 4 | 15 = 0x4F; column 5 lies just
  // outside it.
  EXPECT_EQ(pc.screen().attr(4, 3), 0x4F);
  EXPECT_EQ(pc.screen().attr(5, 3), 0x07);
  EXPECT_EQ(row_text(pc.screen(), 1, 1, 4), "text");
}

TEST_F(ConsoleTest, CtrlBreakDuringAWaitEndsWithStatus255) {
  keys.type("ab");
  keys.press(keys::BREAK);
  keys.type("left over");
  (void)console.read_key();
  try {
    (void)console.read_line();
    FAIL() << "Ctrl-Break did not end the program";
  } catch (const Terminated& end) {
    EXPECT_EQ(end.status, 255);
    EXPECT_EQ(end.text, "^C\n");
  }
  // The keys typed behind the break are gone as well.
  EXPECT_EQ(keys.keys_left(), 0u);
  // The "a" is missing because read_key does not echo; read_line echoed the "b".
  EXPECT_EQ(row_text(pc.screen(), 1, 1, 3), "b^C");
}

TEST_F(ConsoleTest, AKeyboardThatIsGoneStopsWithARuntimeError) {
  keys.close_input();
  try {
    (void)console.read_key();
    FAIL();
  } catch (const Terminated& end) {
    EXPECT_EQ(end.status, 100);
    // A prefix test: the rest of the message depends on where the read was called.
    EXPECT_EQ(end.text.rfind("Runtime error 100 at ", 0), 0u);
  }
}

}  // namespace
}  // namespace pc
