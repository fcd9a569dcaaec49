// The terminal back end: the screen drawn with curses, raw keyboard bytes read with poll(),
// resizing through a self-pipe, and the terminal given back on every way out.
#include "platform/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal_palette.h"

namespace platform {
namespace {

constexpr int DEFAULT_ESC_DELAY_MS = 25;

constexpr int FATAL_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t FATAL_COUNT = std::size(FATAL_SIGNALS);

// Everything the signal handlers touch, prepared while the terminal is taken over, so that a
// handler needs nothing but write(), tcsetattr(), sigaction() and raise().
struct GiveBack {
  int mode_fd = -1;   // the terminal whose mode curses changes
  termios mode{};     // its mode before curses changed it
  char reset[256]{};  // leaves the alternate screen, shows the cursor, resets attributes
  std::size_t reset_length = 0;
  struct sigaction previous[FATAL_COUNT] {};
  bool caught[FATAL_COUNT]{};
  struct sigaction previous_resize {};
  bool resize_caught = false;
  int wake_read = -1, wake_write = -1;  // the self-pipe that a resize writes to
  bool alt_stack_ours = false;
  volatile sig_atomic_t done = 0;
};

GiveBack give_back_state;
SCREEN* curses_screen = nullptr;
// A crash from a stack overflow can only be handled on a stack of its own.
alignas(16) char alt_stack[64 * 1024];

void write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t written = ::write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

void give_back_in_handler() {
  GiveBack& g = give_back_state;
  if (g.done) return;
  g.done = 1;
  write_all(STDOUT_FILENO, g.reset, g.reset_length);
  if (g.mode_fd >= 0) tcsetattr(g.mode_fd, TCSANOW, &g.mode);
}

void on_fatal_signal(int signal_number) {
  give_back_in_handler();
  // The action from before the terminal was taken over (the default, or a sanitizer's report)
  // runs once this handler returns and the re-raised signal is unblocked.
  for (std::size_t i = 0; i < FATAL_COUNT; ++i)
    if (FATAL_SIGNALS[i] == signal_number)
      sigaction(signal_number, &give_back_state.previous[i], nullptr);
  raise(signal_number);
}

void on_resize(int) {
  int saved_errno = errno;
  char byte = 1;
  ssize_t ignored = ::write(give_back_state.wake_write, &byte, 1);
  (void)ignored;  // a full pipe already holds a resize to handle
  errno = saved_errno;
}

// Appends a terminfo string, without its padding ($<5>): the handler writes it without tputs.
void append_capability(const char* name) {
  GiveBack& g = give_back_state;
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      if (const char* end = std::strchr(p, '>')) {
        p = end;
        continue;
      }
    }
    if (g.reset_length < sizeof g.reset) g.reset[g.reset_length++] = *p;
  }
}

void prepare_reset() {
  GiveBack& g = give_back_state;
  g.reset_length = 0;
  append_capability("sgr0");
  append_capability("cnorm");
  std::size_t before = g.reset_length;
  append_capability("rmcup");
  if (g.reset_length == before) append_capability("nel");  // no alternate screen: a new line
}

void catch_signals() {
  GiveBack& g = give_back_state;
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t ours{};
    ours.ss_sp = alt_stack;
    ours.ss_size = sizeof alt_stack;
    g.alt_stack_ours = sigaltstack(&ours, nullptr) == 0;
  }
  struct sigaction fatal {};
  fatal.sa_handler = on_fatal_signal;
  fatal.sa_flags = SA_ONSTACK;
  sigfillset(&fatal.sa_mask);
  for (std::size_t i = 0; i < FATAL_COUNT; ++i) {
    // A signal ignored when the program started (nohup) stays ignored.
    g.caught[i] = g.previous[i].sa_handler != SIG_IGN;
    if (g.caught[i]) sigaction(FATAL_SIGNALS[i], &fatal, nullptr);
  }
  if (g.wake_write >= 0) {
    struct sigaction resize {};
    resize.sa_handler = on_resize;
    resize.sa_flags = SA_RESTART;
    sigemptyset(&resize.sa_mask);
    g.resize_caught = sigaction(SIGWINCH, &resize, nullptr) == 0;
  }
}

void release_signals() {
  GiveBack& g = give_back_state;
  for (std::size_t i = 0; i < FATAL_COUNT; ++i)
    if (g.caught[i]) sigaction(FATAL_SIGNALS[i], &g.previous[i], nullptr);
  if (g.resize_caught) sigaction(SIGWINCH, &g.previous_resize, nullptr);
  if (g.alt_stack_ours) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
  }
  g = GiveBack{};
  g.done = 1;
}

int esc_delay_from_environment() {
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr || *text == '\0') return DEFAULT_ESC_DELAY_MS;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 0 || value > 10000) return DEFAULT_ESC_DELAY_MS;
  return static_cast<int>(value);
}

bool kernel_size(int& rows, int& cols) {
  winsize size{};
  for (int fd : {STDOUT_FILENO, STDIN_FILENO}) {
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      rows = size.ws_row;
      cols = size.ws_col;
      return true;
    }
  }
  return false;
}

// Stand-ins for terminals without Unicode: ASCII, and line-drawing characters where the terminal
// has them (a letter of the VT100 alternate character set; curses falls back to + - | itself).
constexpr char LOW_STAND_IN[] = " oo****.ooo????*><|!??_|^v><L-^v";
constexpr char HIGH_STAND_IN[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><||/~o..vn2# ";
constexpr char BOX_LINE_ACS[] =  // 0xB0..0xDF
    "   xuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl0    ";
static_assert(sizeof LOW_STAND_IN == 33 && sizeof HIGH_STAND_IN == 129 &&
              sizeof BOX_LINE_ACS == 49);

char stand_in(std::uint8_t c) {
  if (c < 0x20) return LOW_STAND_IN[c];
  if (c < 0x7F) return static_cast<char>(c);
  if (c == 0x7F) return '?';
  return HIGH_STAND_IN[c - 0x80];
}

char acs_letter(std::uint8_t c) {
  if (c >= 0xB0 && c <= 0xDF) return BOX_LINE_ACS[c - 0xB0] == ' ' ? 0 : BOX_LINE_ACS[c - 0xB0];
  switch (c) {
    case 0x04:
      return '`';  // diamond
    case 0x07:
    case 0xF9:
    case 0xFA:
      return '~';  // bullet
    case 0x10:
    case 0x1A:
      return '+';  // arrow pointing right
    case 0x11:
    case 0x1B:
      return ',';  // arrow pointing left
    case 0x18:
    case 0x1E:
      return '-';  // arrow pointing up
    case 0x19:
    case 0x1F:
      return '.';  // arrow pointing down
    case 0xE3:
      return '{';  // pi
    case 0xF1:
      return 'g';  // plus/minus
    case 0xF2:
      return 'z';  // greater than or equal
    case 0xF3:
      return 'y';  // less than or equal
    case 0xF8:
      return 'f';  // degree
    default:
      return 0;
  }
}

chtype narrow_glyph(std::uint8_t c) {
  if (char letter = acs_letter(c)) return NCURSES_ACS(letter);
  return static_cast<unsigned char>(stand_in(c));
}

bool output_alive() {
  pollfd out{STDOUT_FILENO, 0, 0};
  return poll(&out, 1, 0) >= 0 && (out.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

}  // namespace

TerminalBackend::TerminalBackend() {
  if (curses_screen != nullptr) throw std::runtime_error("the terminal is taken over already");
  std::setlocale(LC_ALL, "");
  tzset();
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  esc_delay_ms_ = esc_delay_from_environment();

  palette_ = std::make_unique<TerminalPalette>();  // made first: nothing throws once curses runs
  GiveBack& g = give_back_state;
  g = GiveBack{};
  g.mode_fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
  if (tcgetattr(g.mode_fd, &g.mode) != 0) g.mode_fd = -1;
  // The actions from before curses, which sets some of its own.
  for (std::size_t i = 0; i < FATAL_COUNT; ++i)
    sigaction(FATAL_SIGNALS[i], nullptr, &g.previous[i]);
  sigaction(SIGWINCH, nullptr, &g.previous_resize);

  curses_screen = newterm(nullptr, stdout, stdin);
  if (curses_screen == nullptr) {
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot run on the terminal \"") +
                             (term != nullptr ? term : "") + "\"");
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  typeahead(-1);  // finish every update even while keys wait

  palette_->start();
  for (int c = 0; c < 256; ++c) {
    auto byte = static_cast<std::uint8_t>(c);
    auto glyph = static_cast<wchar_t>(cp437_to_unicode(byte));
    glyphs_[c] = wcwidth(glyph) == 1 ? glyph : static_cast<wchar_t>(stand_in(byte));
  }

  prepare_reset();
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    g.wake_read = wake[0];
    g.wake_write = wake[1];
  }
  catch_signals();

  // Curses may have taken its size from LINES and COLUMNS; the kernel knows better.
  int rows = 0, cols = 0;
  if (kernel_size(rows, cols) && (rows != LINES || cols != COLS)) resizeterm(rows, cols);
  layout();
  if (too_small_) update();
}

TerminalBackend::~TerminalBackend() {
  give_back();
  delscreen(curses_screen);
  curses_screen = nullptr;
}

void TerminalBackend::give_back() {
  if (given_back_) return;
  given_back_ = true;
  endwin();
  GiveBack& g = give_back_state;
  int wake_read = g.wake_read, wake_write = g.wake_write;
  release_signals();
  if (wake_read >= 0) ::close(wake_read);
  if (wake_write >= 0) ::close(wake_write);
}

bool TerminalBackend::colour() const {
  return palette_->colour();
}

void TerminalBackend::layout() {
  too_small_ = LINES < SCREEN_ROWS || COLS < SCREEN_COLS;
  top_ = too_small_ ? 0 : (LINES - SCREEN_ROWS) / 2;
  left_ = too_small_ ? 0 : (COLS - SCREEN_COLS) / 2;
}

bool TerminalBackend::take_resize() {
  int wake_read = give_back_state.wake_read;
  if (wake_read < 0) return false;
  char drained[64];
  bool resized = false;
  while (::read(wake_read, drained, sizeof drained) > 0) resized = true;
  if (resized) apply_resize();
  return resized;
}

void TerminalBackend::apply_resize() {
  int rows = 0, cols = 0;
  if (kernel_size(rows, cols)) resizeterm(rows, cols);
  wclear(stdscr);  // the one full clear: the old picture is at the wrong place now
  layout();
  stale_ = true;
  notice_shown_ = false;
}

void TerminalBackend::draw_cell(int col, int row) {
  std::uint8_t c = shown_.ch(col, row);
  const CellStyle& style = palette_->style(shown_.attr(col, row));
  int y = top_ + row - 1, x = left_ + col - 1;
  if (utf8_) {
    wchar_t text[2] = {style.blank ? L' ' : glyphs_[c], L'\0'};
    cchar_t cell;
    setcchar(&cell, text, style.attrs, style.pair, nullptr);
    mvwadd_wch(stdscr, y, x, &cell);
  } else {
    chtype glyph = style.blank ? ' ' : narrow_glyph(c);
    mvwaddch(stdscr, y, x, glyph | style.attrs | static_cast<chtype>(COLOR_PAIR(style.pair)));
  }
}

void TerminalBackend::draw_all() {
  for (int row = 1; row <= SCREEN_ROWS; ++row)
    for (int col = 1; col <= SCREEN_COLS; ++col) draw_cell(col, row);
  stale_ = false;
}

void TerminalBackend::draw_notice() {
  // Sizes are written with a stand-in for their spaces, so that a wrap never splits one.
  constexpr char JOIN = '_';
  auto size = [&](int cols, int rows) {
    return std::to_string(cols) + JOIN + 'x' + JOIN + std::to_string(rows);
  };
  std::string text = "MORV needs a terminal of at least " + size(SCREEN_COLS, SCREEN_ROWS) +
                     "; this one is " + size(COLS, LINES) + ". Please enlarge it.";
  std::size_t width = static_cast<std::size_t>(std::clamp(COLS - 2, 1, 60));
  // Greedy word wrap; a word longer than the width is cut.
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find(' ', start), text.size());
    std::string word = text.substr(start, std::min(end - start, width));
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);

  werase(stdscr);
  wattrset(stdscr, A_NORMAL);
  int y = (LINES - static_cast<int>(lines.size())) / 2;
  for (std::string& l : lines) {
    std::replace(l.begin(), l.end(), JOIN, ' ');
    if (y >= 0 && y < LINES)
      mvwaddnstr(stdscr, y, (COLS - static_cast<int>(l.size())) / 2, l.c_str(), COLS);
    ++y;
  }
}

bool TerminalBackend::update() {
  if (too_small_ && !notice_shown_) {
    draw_notice();
    notice_shown_ = true;
  }
  bool visible = !too_small_ && cursor_.visible();
  if (cursor_state_ != static_cast<int>(visible)) {
    curs_set(visible ? 1 : 0);
    cursor_state_ = visible;
  }
  // A hidden cursor need not be moved after the update: that saves the bytes of the move.
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible) {
    int col = std::clamp(cursor_.col, 1, SCREEN_COLS);
    int row = std::clamp(cursor_.row, 1, SCREEN_ROWS);
    wmove(stdscr, top_ + row - 1, left_ + col - 1);
  }
  wnoutrefresh(stdscr);
  return doupdate() != ERR && output_alive();
}

bool TerminalBackend::present(const CellMemory& screen, const Cursor& cursor) {
  take_resize();
  cursor_ = cursor;
  if (too_small_) {
    shown_ = screen;
    stale_ = true;
    return update();
  }
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    for (int col = 1; col <= SCREEN_COLS; ++col) {
      std::uint8_t c = screen.ch(col, row), a = screen.attr(col, row);
      if (!stale_ && c == shown_.ch(col, row) && a == shown_.attr(col, row)) continue;
      shown_.put(col, row, c, a);
      draw_cell(col, row);
    }
  }
  stale_ = false;
  return update();
}

void TerminalBackend::accept(const std::vector<Key>& decoded) {
  // While the notice is up the game does not see its screen, so only Ctrl-C gets through.
  for (Key key : decoded)
    if (!too_small_ || key == keys::BREAK) keys_.push_back(key);
}

bool TerminalBackend::read_keys() {
  std::uint8_t bytes[256];
  ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (count < 0) return errno == EINTR || errno == EAGAIN;
  if (count == 0) return false;
  std::vector<Key> decoded;
  for (ssize_t i = 0; i < count; ++i) decoder_.feed(bytes[i], decoded);
  accept(decoded);
  return true;
}

std::optional<Key> TerminalBackend::next_key() {
  while (keys_.empty()) {
    int wake_read = give_back_state.wake_read;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_read, POLLIN, 0}};
    int ready = poll(fds, wake_read >= 0 ? 2 : 1, decoder_.pending() ? esc_delay_ms_ : -1);
    if (ready < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return std::nullopt;
    }
    if (ready == 0) {
      std::vector<Key> decoded;
      decoder_.timeout(decoded);
      accept(decoded);
      continue;
    }
    if (wake_read >= 0 && fds[1].revents != 0 && take_resize()) {
      if (!too_small_) draw_all();
      update();
    }
    bool gone = false;
    if ((fds[0].revents & POLLIN) != 0) {
      gone = !read_keys();
    } else {
      gone = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
    if (gone) {
      // A sequence cut off by the end is read as far as it goes; after that, nothing comes.
      std::vector<Key> decoded;
      if (decoder_.pending()) decoder_.timeout(decoded);
      accept(decoded);
      if (keys_.empty()) return std::nullopt;
    }
  }
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalBackend::flush_keys() {
  keys_.clear();
  std::vector<Key> dropped;
  for (;;) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0 || (in.revents & POLLIN) == 0) break;
    std::uint8_t bytes[256];
    ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (count <= 0) break;
    // Fed, not thrown away, so that a sequence still arriving is not read as separate keys.
    for (ssize_t i = 0; i < count; ++i) decoder_.feed(bytes[i], dropped);
    dropped.clear();
  }
}

void TerminalBackend::beep() {
  ::beep();
}

TimeOfDay TerminalBackend::clock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<int>(now.tv_nsec / 10'000'000)};
}

void TerminalBackend::terminate(int status, std::string_view text) {
  give_back();
  std::fflush(stdout);
  write_all(STDOUT_FILENO, text.data(), text.size());
  _exit(status);
}

}  // namespace platform
