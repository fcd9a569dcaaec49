// The bound on small pictures whose cheapest change is known by hand, on xterm-256color in a
// window of 3 x 20: each case draws the picture before and the one after on the model, and the
// bound must have the length worked out and draw the picture after from the one before.
#include "bench/bound.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace bench {
namespace {

struct Case {
  const char* name;
  std::string before;  // the bytes that draw the picture before, from a blank window
  std::string after;   // and those that then draw the picture after
  std::size_t bound;
  const char* why;  // the cheapest bytes, by hand
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

constexpr int ROWS = 3, COLS = 20;
const std::string HIDDEN = "\x1b[?25l";

std::unique_ptr<test_support::TerminalModel> drawn(const std::string& bytes) {
  auto model = std::make_unique<test_support::TerminalModel>(ROWS, COLS);
  model->feed(bytes);
  return model;
}

class BoundTest : public ::testing::TestWithParam<Case> {};

TEST_P(BoundTest, IsTheChangeWorkedOutByHand) {
  static const Entry entry = read_entry("xterm-256color");
  const Case& c = GetParam();
  const Picture before = picture_with_pen([&] { return drawn(c.before); });
  const Picture after = picture_of(*drawn(c.before + c.after));
  BoundFinder finder(entry);
  const std::string bound = finder.cheapest_change(before, after);
  auto check = drawn(c.before);
  check->feed(bound);
  EXPECT_EQ(difference(picture_of(*check), after), "");
  EXPECT_EQ(bound.size(), c.bound)
      << "expected " << c.why << ", not " << ::testing::PrintToString(bound);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BoundTest,
    ::testing::Values(
        Case{"RunOfBlanks", HIDDEN + "\x1b[2;1Hxxxxxxxxxxxxxxxx\x1b[H", "\x1b[2;1H\x1b[K", 4,
             "LF, el"},
        Case{"RepeatedOneByteGlyph", HIDDEN + "\x1b[H", "----------", 5, "-, rep 9 more"},
        // rep repeats no character of several UTF-8 bytes: six box glyphs, three bytes each.
        Case{"RepeatedBoxGlyph", HIDDEN + "\x1b[H", "\u2500\u2500\u2500\u2500\u2500\u2500", 18,
             "the glyphs one by one"},
        Case{"ClearInABackground", HIDDEN + "\x1b[H", "\x1b[44m\x1b[2J\x1b[2;6H\x1b[37mhi", 22,
             "SGR 37;44 (joined, not one for the clear and one for hi), clear, hpa 6, LF, hi"},
        Case{"BlankInAnyForeground", HIDDEN + "\x1b[31ma\x1b[H", "\x1b[39m ", 1,
             "a space in the red pen"},
        Case{"MoveChoice", "\x1b[1;18H", "\x1b[2;1Hx", 3, "CR LF (not cup), x"}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bench
