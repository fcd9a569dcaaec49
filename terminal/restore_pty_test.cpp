// The give-back's sequences written whole by the signal handlers however long they are, on a
// pseudo-terminal: a reset and an enter longer than any fixed buffer would hold, and a move to
// the last line that grows or shrinks with the terminal's size.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

#include "terminal/mode.h"
#include "terminal/restore.h"
#include "test_support/pty_session.h"

namespace terminal {
namespace {

using test_support::ChildEnd;
using test_support::PtySession;

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Long sequences made of many short ones, each one a terminal knows.
TerminalCapabilities long_reset() {
  TerminalCapabilities caps;
  caps.sgr0 = repeated("\x1b[0m", 80);
  caps.op = "\x1b[39;49m";
  caps.cnorm = "\x1b[?25h";
  caps.smam = "\x1b[?7h";
  caps.rmam = "\x1b[?7l";
  caps.am = true;
  return caps;
}

const std::string SHORT_MOVE = "\x1b[25;1H";
const std::string LONG_MOVE = repeated(SHORT_MOVE, 15);

struct GiveBackCase {
  const char* name;
  std::string rmcup;
  std::vector<std::string> moves;  // to the last line, prepared one after the other

  friend void PrintTo(const GiveBackCase& c, std::ostream* os) { *os << c.name; }
};

class LongSequences : public ::testing::TestWithParam<GiveBackCase> {};

TEST_P(LongSequences, AreWrittenWholeBySignalHandlers) {
  const GiveBackCase& c = GetParam();
  const TerminalCapabilities caps = long_reset();
  const std::string nel =
      "\x1b"
      "E";
  const std::string enter = "\x1b[?1049h" + repeated("\x1b[22;0;0t", 20);
  PtySession pty(25, 80, [&](int terminal_fd, int) {
    SavedMode before = arm_give_back(caps, c.rmcup, nel, terminal_fd, terminal_fd);
    termios mode = program_mode(before.mode);
    tcsetattr(before.fd, TCSANOW, &mode);
    prepare_resume(mode, enter);
    for (const std::string& move : c.moves) prepare_last_line(move);
    raise(SIGCONT);  // in the foreground: the terminal is taken over again with `enter`
    raise(SIGTERM);
    return 0;
  });
  EXPECT_EQ(pty.wait_end(), (ChildEnd{true, SIGTERM}));
  std::string last_move = c.moves.empty() ? "" : c.moves.back();
  EXPECT_EQ(pty.output(), enter + reset_sequence(caps, c.rmcup, nel, last_move));
  EXPECT_EQ(pty.mode().c_lflag, pty.first_mode().c_lflag);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, LongSequences,
    ::testing::Values(
        GiveBackCase{"alternate_screen", "\x1b[?1049l" + repeated("\x1b[23;0;0t", 10), {}},
        GiveBackCase{"last_line_grows", "", {SHORT_MOVE, LONG_MOVE}},
        GiveBackCase{"last_line_shrinks", "", {LONG_MOVE, SHORT_MOVE}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace terminal
