// The Esc delay read from ESCDELAY, and the raw mode's changes to the mode from before.
#include "terminal/mode.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

// Checks the two functions on values made up here, without a terminal or the environment: a table
// of ESCDELAY texts around the limits 0 and 10000, and a hand-filled termios whose fields are
// compared after the change.
TEST(EscDelayValue, IsReadFromWholeNumbersInRangeElseTheDefault) {
  struct Case {
    const char* value;
    int ms;
  };
  // " 50" counts as a number because strtol skips leading blanks; "20ms" does not, since strtol
  // stops at the m.
  for (Case c :
       {Case{nullptr, 25}, Case{"", 25}, Case{"0", 0}, Case{"200", 200}, Case{"10000", 10000},
        Case{"10001", 25}, Case{"-1", 25}, Case{"20ms", 25}, Case{"fast", 25}, Case{" 50", 50}}) {
    EXPECT_EQ(esc_delay_ms(c.value), c.ms) << (c.value != nullptr ? c.value : "(unset)");
  }
}

TEST(ProgramMode, ReadsEveryByteAsTypedAndKeepsTheRest) {
  termios before{};
  // ECHOE and TOSTOP are not among the cleared flags, so they must survive.
  before.c_lflag = ICANON | ISIG | IEXTEN | ECHO | ECHONL | ECHOE | TOSTOP;
  before.c_iflag = IXON | ICRNL | IUTF8;
  before.c_oflag = OPOST | ONLCR;
  before.c_cflag = CS8 | CREAD;
  before.c_cc[VMIN] = 0;
  before.c_cc[VTIME] = 5;
  before.c_cc[VINTR] = 3;
  termios mode = program_mode(before);
  EXPECT_EQ(mode.c_lflag, static_cast<tcflag_t>(ECHOE | TOSTOP));
  EXPECT_EQ(mode.c_iflag, static_cast<tcflag_t>(IUTF8));
  EXPECT_EQ(mode.c_oflag, static_cast<tcflag_t>(OPOST));
  EXPECT_EQ(mode.c_cflag, before.c_cflag);
  EXPECT_EQ(mode.c_cc[VMIN], 1);
  EXPECT_EQ(mode.c_cc[VTIME], 0);
  EXPECT_EQ(mode.c_cc[VINTR], 3);
}

}  // namespace
}  // namespace terminal
