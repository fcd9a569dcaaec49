// The setup's number conversions.
#include "game/numbers.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// The last three characters give 0 just as '0' does, so a caller can't tell them apart;
// number_of_players_dialog turns them all into 1.
TEST(NumbersTest, OneCharacterAnswers) {
  const std::pair<char, int> cases[] = {{'3', 3}, {'0', 0},  {'9', 9},
                                        {'x', 0}, {'\r', 0}, {' ', 0}};
  for (auto [answer, value] : cases) EXPECT_EQ(one_char_value(answer), value) << answer;
}

TEST(NumbersTest, LineAnswers) {
  // The pairs at 2147483647 and 2147483648 pin both ends of the range. The lowest value is written
  // as a subtraction because 2147483648 doesn't fit a 32-bit int literal.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"12", 12},
      {"", 0},
      {"3", 3},
      {"100", 100},
      {" 20", 20},
      {"   -7", -7},
      {"+8", 8},
      {"20 ", 0},
      {"12ab", 0},
      {"$1E", 30},
      {"$1e", 30},
      {"-$10", -16},
      {"70000", 70000},
      {"$", 0},
      {"-", 0},
      {"1E", 0},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483648", -2147483647 - 1},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", 0},
      {"99999999999999999999", 0},
      {"\t5", 0},
      {"5\r", 0},
      {" ", 0},
      {"1 2", 0},
  };
  for (auto [answer, value] : cases) EXPECT_EQ(line_value(answer), value) << '"' << answer << '"';
}

}  // namespace
}  // namespace game
