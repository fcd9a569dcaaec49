// The line editor: echo, Backspace, Esc, the length limit, ignored keys, one-character answers.
#include <gtest/gtest.h>

#include "pc/cp437.h"
#include "test_support/console_fixture.h"
#include "test_support/screen_text.h"

namespace pc {
namespace {

using namespace test_support;

using LineInputTest = ConsoleFixture;

TEST_F(LineInputTest, EditingKeys) {
  struct Case {
    const char* name;
    std::vector<Key> typed;
    std::string line;
  };
  auto k = [](char c) { return Key::plain(static_cast<std::uint8_t>(c)); };
  const Case cases[] = {
      {"plain", {k('a'), k('b')}, "ab"},
      {"backspace", {k('a'), k('b'), keys::BACKSPACE, k('c')}, "ac"},
      {"backspace on empty", {keys::BACKSPACE, k('x')}, "x"},
      {"esc clears", {k('a'), k('b'), keys::ESC, k('c')}, "c"},
      {"extended ignored", {k('a'), keys::UP, keys::F1, keys::DELETE, k('b')}, "ab"},
      {"controls ignored", {k('a'), keys::TAB, k('\x01'), k('b')}, "ab"},
      {"code page 437", {Key::plain(0x82), Key::plain(0xA4)}, "\x82\xA4"},
  };
  for (const Case& c : cases) {
    // A new boot blanks the screen and homes the cursor, so each case's echo starts in the
    // top-left cell.
    boot(keys);
    for (Key key : c.typed) keys.press(key);
    keys.press(keys::ENTER);
    EXPECT_EQ(console.read_line(), c.line) << c.name;
    // Rubbed-out characters must leave the screen too: "ab", Backspace, "c" shows "ac" and two
    // blanks. The padding counts bytes of code page 437, one for each cell.
    EXPECT_EQ(row_text(pc.screen(), 1, 1, 4),
              std::string(cp437_to_utf8(c.line)) + std::string(4 - c.line.size(), ' '))
        << c.name;
  }
}

TEST_F(LineInputTest, EnterEndsTheLineWithALineEnd) {
  console.go_to(5, 3);
  keys.type("hello\n");
  EXPECT_EQ(console.read_line(), "hello");
  EXPECT_EQ(console.x(), 1);
  EXPECT_EQ(console.y(), 4);
}

TEST_F(LineInputTest, KeepsAtMost126Characters) {
  keys.type(std::string(130, 'x') + "\n");
  // Characters past the limit are ignored, and Enter still ends the line.
  EXPECT_EQ(console.read_line(), std::string(Console::MAX_LINE, 'x'));
}

TEST_F(LineInputTest, BackspaceFollowsTheEchoAcrossAWrapAndAScroll) {
  console.set_area({1, 1, 4, 3});
  keys.type("abcdefghijklmn");  // fills a 4 x 3 area and scrolls it once
  // These take back n, m and l. The l was echoed on row 3 before the scroll, so it is now rubbed
  // out on row 3 - 1 = 2, where the Z then lands.
  for (int i = 0; i < 3; ++i) keys.press(keys::BACKSPACE);
  keys.type("Z\n");  // the Enter scrolls once more
  EXPECT_EQ(console.read_line(), "abcdefghijkZ");
  EXPECT_EQ(row_text(pc.screen(), 1, 1, 4), "ijkZ");
  // The row that held m and n has moved up to row 2; blanks show that both were wiped.
  EXPECT_EQ(row_text(pc.screen(), 2, 1, 4), "    ");
}

TEST_F(LineInputTest, OneCharacterAnswers) {
  keys.type("3 players\n\n");
  // The first call consumes the whole line, so " players" is not left for the second, which sees
  // only an empty line.
  EXPECT_EQ(console.read_char(), '3');
  EXPECT_EQ(console.read_char(), '\r');
}

}  // namespace
}  // namespace pc
