// The terminal back end in a pseudo-terminal, as the game runs it: the picture drawn and moved on
// resizes, the too-small notice, a stop and a continue, the ways out, NO_COLOR, the Esc delay and
// keys dropped, each seen on a terminal model or in the bytes the back end writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "pc/cell_memory.h"
#include "terminal/size_notice.h"
#include "terminal/terminal_backend.h"
#include "test_support/pty_session.h"
#include "test_support/screen_text.h"

namespace terminal {
namespace {

using namespace std::chrono_literals;
using test_support::CellLook;
using test_support::ChildEnd;
using test_support::PtySession;

constexpr std::uint8_t WHITE_ON_BLUE = 0x1f, GREY_ON_BLACK = 0x07, BLACK_ON_GREY = 0x70;

// The game's screen in the scenarios: a double frame, a title in white on blue, a line in black
// on grey, and each row numbered, so that every row and both ends of it can be told apart.
pc::CellMemory picture() {
  pc::CellMemory screen;
  for (int row = 1; row <= pc::SCREEN_ROWS; ++row) {
    for (int col = 1; col <= pc::SCREEN_COLS; ++col) screen.put(col, row, ' ', GREY_ON_BLACK);
    std::string label = "row " + std::to_string(row);
    for (std::size_t i = 0; i < label.size(); ++i)
      screen.put(static_cast<int>(i) + 3, row, static_cast<std::uint8_t>(label[i]), GREY_ON_BLACK);
    screen.put(1, row, 0xba, GREY_ON_BLACK);
    screen.put(pc::SCREEN_COLS, row, 0xba, GREY_ON_BLACK);
  }
  for (int col = 2; col < pc::SCREEN_COLS; ++col) {
    screen.put(col, 1, 0xcd, WHITE_ON_BLUE);
    screen.put(col, pc::SCREEN_ROWS, 0xcd, GREY_ON_BLACK);
    screen.attr(col, 12) = BLACK_ON_GREY;
  }
  screen.put(1, 1, 0xc9, WHITE_ON_BLUE);
  screen.put(pc::SCREEN_COLS, 1, 0xbb, WHITE_ON_BLUE);
  screen.put(1, pc::SCREEN_ROWS, 0xc8, GREY_ON_BLACK);
  screen.put(pc::SCREEN_COLS, pc::SCREEN_ROWS, 0xbc, GREY_ON_BLACK);
  std::string title = " MORV ";
  for (std::size_t i = 0; i < title.size(); ++i)
    screen.put(static_cast<int>(i) + 37, 1, static_cast<std::uint8_t>(title[i]), WHITE_ON_BLUE);
  return screen;
}

// The environment of the game's process; nothing leaves the variable unset.
struct Environment {
  std::optional<std::string> no_color, esc_delay;
  std::string term = "xterm-256color";
};

// Keys the stand-in game acts on, besides reporting every key it reads.
constexpr char QUIT = 'q', QUIT_ON_A_NEW_LINE = 'L', FLUSH = 'F', FLUSH_TYPED_AHEAD = 'W',
               WAKE_LATER = 'P', FLOOD = 'B';
constexpr auto WAKE_AFTER = 600ms;  // what WAKE_LATER waits for the wake-up of another thread
constexpr int TYPED_AHEAD = 3;  // the keys that FLUSH_TYPED_AHEAD waits for before it drops them

void set_or_unset(const char* name, const std::optional<std::string>& value) {
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

std::string key_report(pc::Key key) {
  return "key " + std::to_string(key.code);
}

// The game's part: shows the picture before each wait for a key and reports each key as
// "key <code>". FLUSH drops the keys typed ahead at once, FLUSH_TYPED_AHEAD once that many bytes
// wait in the terminal; WAKE_LATER waits again, as the party waits for the keyboard and its
// phones, while another thread wakes the wait after WAKE_AFTER, and reports "woken" or the key
// that ended the wait; FLOOD draws two pictures in turn for ever, without a wait, so that a
// terminal that nobody reads soon blocks it; QUIT ends the program normally, QUIT_ON_A_NEW_LINE
// too after it writes "the last picture" on row 5 and shows it as the program ends.
int play(int terminal_fd, int report_fd, const Environment& environment) {
  setenv("TERM", environment.term.c_str(), 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  set_or_unset("NO_COLOR", environment.no_color);
  set_or_unset("ESCDELAY", environment.esc_delay);
  TerminalBackend backend(terminal_fd, terminal_fd);
  pc::CellMemory screen = picture();
  pc::Cursor cursor;
  for (;;) {
    if (!backend.present(screen, cursor)) return 2;
    test_support::report(report_fd, "presented");
    std::optional<pc::Key> key = backend.next_key(std::nullopt);
    if (!key || *key == pc::keys::INPUT_GONE) return 3;
    test_support::report(report_fd, "key " + std::to_string(key->code));
    if (*key == pc::Key::plain(QUIT)) return 0;
    if (*key == pc::Key::plain(QUIT_ON_A_NEW_LINE)) {
      const std::string last = "the last picture";
      for (std::size_t i = 0; i < last.size(); ++i)
        screen.put(static_cast<int>(i) + 3, 5, static_cast<std::uint8_t>(last[i]), GREY_ON_BLACK);
      return backend.present_last(screen, cursor) ? 0 : 2;
    }
    if (*key == pc::Key::plain(FLOOD)) {
      pc::CellMemory other = screen;
      for (int col = 1; col <= pc::SCREEN_COLS; ++col) other.put(col, 5, 'x', WHITE_ON_BLUE);
      for (bool flip = false;; flip = !flip) backend.present(flip ? other : screen, cursor);
    }
    if (*key == pc::Key::plain(WAKE_LATER)) {
      std::thread phone([&backend] {
        std::this_thread::sleep_for(WAKE_AFTER);
        backend.wake();
      });
      std::optional<pc::Key> ended = backend.next_key(std::nullopt);
      phone.join();
      test_support::report(report_fd, ended ? key_report(*ended) : "woken");
    }
    if (*key == pc::Key::plain(FLUSH_TYPED_AHEAD)) {
      int waiting = 0;
      for (int tries = 0; tries < 500 && waiting < TYPED_AHEAD; ++tries) {
        std::this_thread::sleep_for(10ms);
        ioctl(terminal_fd, FIONREAD, &waiting);
      }
    }
    if (*key == pc::Key::plain(FLUSH) || *key == pc::Key::plain(FLUSH_TYPED_AHEAD)) {
      backend.flush_keys();
      test_support::report(report_fd, "flushed");
    }
  }
}

// The picture with its top-left cell at 0-based (top, left) of the model.
bool shows_picture(const PtySession& pty, int top, int left) {
  pc::CellMemory expected = picture();
  for (int row = 1; row <= pc::SCREEN_ROWS; ++row)
    if (pty.screen().row_text(top + row - 1, left, left + pc::SCREEN_COLS) !=
        test_support::row_text(expected, row))
      return false;
  return true;
}

// Nothing but the picture at (top, left): every cell around it is blank.
bool shows_only_picture(const PtySession& pty, int top, int left) {
  const test_support::TerminalModel& screen = pty.screen();
  for (int row = 0; row < screen.rows(); ++row) {
    bool inside = row >= top && row < top + pc::SCREEN_ROWS;
    std::string around = screen.row_text(row, 0, inside ? left : screen.cols());
    if (inside) around += screen.row_text(row, left + pc::SCREEN_COLS);
    if (around.find_first_not_of(' ') != std::string::npos) return false;
  }
  return shows_picture(pty, top, left);
}

bool raw(const termios& mode) {
  return (mode.c_lflag & (ECHO | ICANON | ISIG)) == 0;
}

bool same_mode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag;
}

class BackendOnPty : public ::testing::Test {
 protected:
  // Starts the game at rows x cols and waits for its first picture.
  void start(int rows = pc::SCREEN_ROWS, int cols = pc::SCREEN_COLS,
             const Environment& environment = {}) {
    pty_.emplace(rows, cols, [environment](int terminal_fd, int report_fd) {
      return play(terminal_fd, report_fd, environment);
    });
    ASSERT_EQ(pty_->next_report(), "presented");
  }

  // Expects the reports that come next, in order.
  void expect_reports(const std::vector<std::string>& reports) {
    for (const std::string& expected : reports) EXPECT_EQ(pty_->next_report(), expected);
  }

  void quit() {
    pty_->type(std::string(1, QUIT));
    EXPECT_EQ(pty_->wait_end(), (ChildEnd{false, 0}));
  }

  std::optional<PtySession> pty_;
};

TEST_F(BackendOnPty, ResizeCentresThePictureAndBackRedrawsItAtTheCorner) {
  start();
  ASSERT_TRUE(pty_->wait_until([&] { return shows_only_picture(*pty_, 0, 0); }));
  pty_->resize(30, 100);
  EXPECT_TRUE(pty_->wait_until([&] { return shows_only_picture(*pty_, 2, 10); }));
  pty_->resize(25, 80);
  EXPECT_TRUE(pty_->wait_until([&] { return shows_only_picture(*pty_, 0, 0); }));
  quit();
}

TEST_F(BackendOnPty, TooSmallShowsTheNoticeAndLetsOnlyCtrlCThrough) {
  start();
  pty_->resize(24, 79);
  std::vector<std::string> notice = size_notice(24, 79);
  int top = (24 - static_cast<int>(notice.size())) / 2;
  auto shows_notice = [&] {
    for (std::size_t i = 0; i < notice.size(); ++i) {
      int left = (79 - static_cast<int>(notice[i].size())) / 2;
      if (pty_->screen().row_text(top + static_cast<int>(i), left,
                                  left + static_cast<int>(notice[i].size())) != notice[i])
        return false;
    }
    return true;
  };
  ASSERT_TRUE(pty_->wait_until(shows_notice));
  pty_->type("ab\x03");
  expect_reports({key_report(pc::keys::BREAK), "presented"});
  pty_->resize(25, 80);
  EXPECT_TRUE(pty_->wait_until([&] { return shows_only_picture(*pty_, 0, 0); }));
  pty_->type("z");
  expect_reports({key_report(pc::Key::plain('z')), "presented"});
  quit();
}

// A signal ends the game even while nobody reads its terminal: the give-back writes what the
// terminal takes, without waiting on it for ever.
TEST_F(BackendOnPty, ASignalEndsTheGameWhoseTerminalNobodyReads) {
  start();
  pty_->type(std::string(1, FLOOD));
  std::this_thread::sleep_for(300ms);  // the terminal's buffer fills up: the game is blocked
  pty_->signal(SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (pty_->job_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(pty_->job_running());
  EXPECT_EQ(pty_->wait_end(), (ChildEnd{true, SIGTERM}));
}

// Signals that interrupt the back end's calls (a resize here) never make it take the terminal for
// lost: every screen update and every wait goes on.
TEST_F(BackendOnPty, InterruptedCallsAreMadeAgain) {
  start();
  std::atomic<bool> typing = true;
  std::thread resizes([&] {
    while (typing) {
      pty_->signal(SIGWINCH);
    }
  });
  for (int i = 0; i < 400; ++i) pty_->type(std::string(1, FLUSH));  // each shows the screen again
  typing = false;
  resizes.join();
  pty_->settle();
  quit();
}

// Bytes that make no key never end a wait: one that other threads wake (the party's) is woken,
// not held until another key comes.
TEST_F(BackendOnPty, BytesThatMakeNoKeyLeaveAWaitToItsWakeUp) {
  const struct {
    const char* name;
    std::string bytes;
    bool too_small;
  } cases[] = {
      {"a character outside code page 437", "\xe2\x82\xac", false},
      {"an unknown sequence", "\x1b[25~", false},
      {"an invalid byte", "\xff", false},
      {"a key under the too-small notice", "a", true},
  };
  for (const auto& c : cases) {
    start();
    pty_->type(std::string(1, WAKE_LATER));
    EXPECT_EQ(pty_->next_report(), key_report(pc::Key::plain(WAKE_LATER))) << c.name;
    if (c.too_small) {
      pty_->resize(24, 79);
      pty_->settle(100ms);
    }
    pty_->type(c.bytes);
    EXPECT_EQ(pty_->next_report(2 * WAKE_AFTER), "woken") << c.name;
    EXPECT_EQ(pty_->next_report(), "presented") << c.name;
    if (c.too_small) {
      pty_->resize(25, 80);
      EXPECT_TRUE(pty_->wait_until([&] { return shows_only_picture(*pty_, 0, 0); }));
    }
    quit();
  }
}

TEST_F(BackendOnPty, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  start();
  ASSERT_TRUE(pty_->wait_until([&] { return shows_picture(*pty_, 0, 0); }));
  EXPECT_TRUE(raw(pty_->mode()));
  std::size_t before_stop = pty_->output().size();
  pty_->signal(SIGTSTP);
  ASSERT_TRUE(pty_->wait_until([&] { return pty_->job_stopped(); }));
  pty_->settle();
  EXPECT_TRUE(same_mode(pty_->mode(), pty_->first_mode()));
  EXPECT_NE(pty_->mode().c_lflag & ECHO, 0u);
  EXPECT_NE(pty_->mode().c_lflag & ICANON, 0u);
  // The alternate screen is left (rmcup of xterm-256color) and the cursor shown.
  std::string given_back = pty_->output().substr(before_stop);
  EXPECT_NE(given_back.find("\x1b[?1049l"), std::string::npos);
  EXPECT_TRUE(pty_->screen().cursor_visible());
  EXPECT_FALSE(shows_picture(*pty_, 0, 0));

  pty_->signal(SIGCONT);
  EXPECT_TRUE(pty_->wait_until([&] { return shows_only_picture(*pty_, 0, 0); }));
  EXPECT_TRUE(raw(pty_->mode()));
  pty_->type("z");
  expect_reports({key_report(pc::Key::plain('z')), "presented"});
  quit();
  EXPECT_TRUE(same_mode(pty_->mode(), pty_->first_mode()));
}

// Every way out leaves the terminal as it was: its mode, the main screen, the cursor shown.
struct WayOut {
  const char* name;
  int signal_number;  // 0: the game quits
  ChildEnd end;

  friend void PrintTo(const WayOut& c, std::ostream* os) { *os << c.name; }
};

class WaysOut : public BackendOnPty, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WaysOut, GiveTheTerminalBack) {
  start();
  ASSERT_TRUE(pty_->wait_until([&] { return shows_picture(*pty_, 0, 0); }));
  if (GetParam().signal_number == 0)
    pty_->type(std::string(1, QUIT));
  else
    pty_->signal(GetParam().signal_number);
  EXPECT_EQ(pty_->wait_end(), GetParam().end);
  EXPECT_TRUE(same_mode(pty_->mode(), pty_->first_mode()));
  EXPECT_FALSE(shows_picture(*pty_, 0, 0));
  EXPECT_TRUE(pty_->screen().cursor_visible());
}

INSTANTIATE_TEST_SUITE_P(Terminal, WaysOut,
                         ::testing::Values(WayOut{"quit", 0, {false, 0}},
                                           WayOut{"terminate", SIGTERM, {true, SIGTERM}},
                                           WayOut{"hang_up", SIGHUP, {true, SIGHUP}},
                                           WayOut{"interrupt", SIGINT, {true, SIGINT}}),
                         [](const auto& test) { return std::string(test.param.name); });

// The last picture is drawn only where it stays: not on an alternate screen, which goes with the
// program (the bytes would be thrown away), but on a terminal without one.
TEST_F(BackendOnPty, TheLastPictureIsDrawnOnlyWhereItStays) {
  const struct {
    const char* term;
    bool drawn;
  } cases[] = {{"xterm-256color", false}, {"vt100", true}, {"linux", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    Environment environment;
    environment.term = c.term;
    start(pc::SCREEN_ROWS, pc::SCREEN_COLS, environment);
    pty_->type(std::string(1, QUIT_ON_A_NEW_LINE));
    EXPECT_EQ(pty_->wait_end(), (ChildEnd{false, 0}));
    EXPECT_EQ(pty_->output().find("the last picture") != std::string::npos, c.drawn);
  }
}

// The SGR sequences that set a colour: 30-49 (38 and 48 among them) and 90-107.
bool sets_colour(const std::string& bytes) {
  static const std::regex SGR("\x1b\\[([0-9;]*)m");
  for (std::sregex_iterator it(bytes.begin(), bytes.end(), SGR), end; it != end; ++it) {
    std::string parameters = (*it)[1];
    std::size_t start = 0;
    while (start <= parameters.size()) {
      std::size_t stop = std::min(parameters.find(';', start), parameters.size());
      int number = stop > start ? std::stoi(parameters.substr(start, stop - start)) : 0;
      if ((number >= 30 && number <= 49) || (number >= 90 && number <= 107)) return true;
      start = stop + 1;
    }
  }
  return false;
}

struct ColourCase {
  const char* name;
  std::optional<std::string> no_color;
  bool colour;
  // The title's white on blue, the black on grey line and the grey on black rows.
  CellLook title, line, rows;

  friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }
};

class NoColor : public BackendOnPty, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(NoColor, DecidesBetweenColoursAndMonochromeAttributes) {
  start(pc::SCREEN_ROWS, pc::SCREEN_COLS, Environment{GetParam().no_color, std::nullopt});
  ASSERT_TRUE(pty_->wait_until([&] { return shows_picture(*pty_, 0, 0); }));
  // Of a blank only what shows is compared.
  const auto shows = [&](int row, int col, const CellLook& look) {
    const test_support::SeenCell seen = pty_->screen().seen(row, col);
    return seen.look == test_support::SeenCell(seen.text, look, {}).look;
  };
  EXPECT_TRUE(shows(0, 0, GetParam().title));
  EXPECT_TRUE(shows(11, 40, GetParam().line));
  EXPECT_TRUE(shows(5, 40, GetParam().rows));
  quit();
  EXPECT_EQ(sets_colour(pty_->output()), GetParam().colour);
}

constexpr CellLook COLOURED{false, false, false, false, false};
// Monochrome: black on light grey is reverse video, any other pair normal, a bright foreground
// bold.
constexpr CellLook BOLD{true, false, false, true, true};
constexpr CellLook REVERSE{false, false, true, true, true};
constexpr CellLook PLAIN{false, false, false, true, true};

INSTANTIATE_TEST_SUITE_P(
    Terminal, NoColor,
    ::testing::Values(ColourCase{"unset", std::nullopt, true, COLOURED, COLOURED, COLOURED},
                      ColourCase{"empty", "", true, COLOURED, COLOURED, COLOURED},
                      ColourCase{"set", "1", false, BOLD, REVERSE, PLAIN}),
    [](const auto& test) { return std::string(test.param.name); });

class EscDelay : public BackendOnPty {
 protected:
  void SetUp() override {
    start(pc::SCREEN_ROWS, pc::SCREEN_COLS, Environment{std::nullopt, "200"});
  }
};

TEST_F(EscDelay, ALoneEscIsReportedOnceTheDelayIsOver) {
  auto typed = std::chrono::steady_clock::now();
  pty_->type("\x1b");
  EXPECT_EQ(pty_->next_report(), key_report(pc::keys::ESC));
  EXPECT_GE(std::chrono::steady_clock::now() - typed, 190ms);
  EXPECT_EQ(pty_->next_report(), "presented");
  quit();
}

TEST_F(EscDelay, EscWithTheRestOfASequenceWithinTheDelayIsOneKey) {
  pty_->type("\x1b");
  std::this_thread::sleep_for(50ms);
  pty_->type("[A");
  expect_reports({key_report(pc::keys::UP), "presented"});
  quit();
}

// Keys typed ahead before flush_keys are dropped, whether the back end has read them already or
// they still wait in the terminal.
struct FlushCase {
  const char* name;
  std::string before;  // typed at once with the key that flushes
  std::string after;   // typed once that key is reported
  char flush;

  friend void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }
};

class FlushKeys : public BackendOnPty, public ::testing::WithParamInterface<FlushCase> {};

TEST_P(FlushKeys, DropsTheKeysTypedAhead) {
  start();
  pty_->type(GetParam().before);
  EXPECT_EQ(pty_->next_report(), key_report(pc::Key::plain(GetParam().flush)));
  pty_->type(GetParam().after);
  EXPECT_EQ(pty_->next_report(), "flushed");
  EXPECT_EQ(pty_->next_report(), "presented");
  pty_->type("z");
  expect_reports({key_report(pc::Key::plain('z')), "presented"});
  quit();
}

// Ctrl-C typed ahead is never dropped with the other keys, read already or still waiting.
TEST_F(BackendOnPty, CtrlCTypedAheadIsNeverDropped) {
  const std::pair<std::string, std::string> cases[] = {{"Fa\x03z", ""}, {"W", "a\x03z"}};
  for (const auto& [before, after] : cases) {
    start();
    pty_->type(before);
    EXPECT_EQ(pty_->next_report(), key_report(pc::Key::plain(before[0]))) << before;
    pty_->type(after);
    expect_reports({"flushed", "presented", key_report(pc::keys::BREAK), "presented"});
    quit();
  }
}

INSTANTIATE_TEST_SUITE_P(Terminal, FlushKeys,
                         ::testing::Values(FlushCase{"read_already", "Fabc", "", FLUSH},
                                           FlushCase{"waiting_in_the_terminal", "W", "abc",
                                                     FLUSH_TYPED_AHEAD}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace terminal
