// The shipped title screen: a whole screen, the line saying what the game is, and blank cells on
// black where the version text goes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "pc/cell_memory.h"
#include "test_support/screen_text.h"

namespace {

using namespace test_support;

TEST(ShippedTitle, AWholeScreenWithRoomForTheVersion) {
  std::ifstream in(TITLE_FILE, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(pc::SCREEN_BYTES));
  pc::CellMemory screen;
  std::copy(bytes.begin(), bytes.end(), screen.bytes().begin());
  for (int col = 50; col <= 57; ++col) {
    EXPECT_EQ(screen.ch(col, 24), ' ') << col;
    EXPECT_EQ(screen.attr(col, 24) >> 4, 0) << col;
  }
  EXPECT_NE(test_support::row_text(screen, 15).find("A game of words and bluff for 1 to 6 players"),
            std::string::npos);
}

}  // namespace
