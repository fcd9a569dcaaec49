// The terminal back end: the terminal's terminfo description read with the ncursesw library, the
// screen drawn through TerminalOutput, raw keyboard bytes read with poll(), resizing through a
// self-pipe, and the terminal given back on every way out.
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
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal_output.h"
#include "platform/terminal_palette.h"

// Last: term.h makes every capability's long name (lines, columns, bell, ...) a macro.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace platform {
namespace {

constexpr int DEFAULT_ESC_DELAY_MS = 25;

constexpr int FATAL_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t FATAL_COUNT = std::size(FATAL_SIGNALS);

// Everything the signal handlers touch, prepared while the terminal is taken over, so that a
// handler needs nothing but write(), tcsetattr(), sigaction() and raise().
struct GiveBack {
  int mode_fd = -1;   // the terminal whose mode is changed
  termios mode{};     // its mode from before
  char reset[256]{};  // resets attributes, shows the cursor, leaves the alternate screen
  std::size_t reset_length = 0;
  bool alternate_screen = false;
  std::size_t newline_at = 0;  // without an alternate screen: where a new line ends the reset
  struct sigaction previous[FATAL_COUNT] {};
  bool caught[FATAL_COUNT]{};
  struct sigaction previous_resize {};
  bool resize_caught = false;
  int wake_read = -1, wake_write = -1;  // the self-pipe that a resize writes to
  bool alt_stack_ours = false;
  volatile sig_atomic_t done = 0;
};

GiveBack give_back_state;
TERMINAL* terminal_description = nullptr;
// A crash from a stack overflow can only be handled on a stack of its own.
alignas(16) char alt_stack[64 * 1024];

// Writes everything, after partial writes and interruptions too; false when the output failed.
bool write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t written = ::write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {  // someone made the terminal non-blocking
        pollfd out{fd, POLLOUT, 0};
        if (poll(&out, 1, 1000) > 0) continue;
      }
      return false;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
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

std::string string_capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

std::string plain_capability(const char* name) {
  std::string out;
  append_capability(out, string_capability(name));
  return out;
}

TerminalCapabilities read_capabilities() {
  TerminalCapabilities c;
  c.cup = string_capability("cup");
  c.hpa = string_capability("hpa");
  c.vpa = string_capability("vpa");
  c.cuf = string_capability("cuf");
  c.cuf1 = string_capability("cuf1");
  c.clear = string_capability("clear");
  c.ed = string_capability("ed");
  c.sgr0 = string_capability("sgr0");
  c.bold = string_capability("bold");
  c.blink = string_capability("blink");
  c.rev = string_capability("rev");
  c.setaf = string_capability("setaf");
  c.setab = string_capability("setab");
  c.setf = string_capability("setf");
  c.setb = string_capability("setb");
  c.op = string_capability("op");
  c.smacs = string_capability("smacs");
  c.rmacs = string_capability("rmacs");
  c.civis = string_capability("civis");
  c.cnorm = string_capability("cnorm");
  c.smam = string_capability("smam");
  c.rmam = string_capability("rmam");
  c.am = tigetflag("am") > 0;
  c.xenl = tigetflag("xenl") > 0;
  c.msgr = tigetflag("msgr") > 0;
  return c;
}

void prepare_reset(const TerminalCapabilities& caps) {
  std::string reset;
  append_capability(reset, caps.sgr0);
  append_capability(reset, caps.rmacs);
  append_capability(reset, caps.op);
  append_capability(reset, caps.cnorm);
  std::size_t before = reset.size();
  append_capability(reset, string_capability("rmcup"));
  GiveBack& g = give_back_state;
  g.alternate_screen = reset.size() > before;
  if (!g.alternate_screen) append_capability(reset, string_capability("nel"));
  g.reset_length = std::min(reset.size(), sizeof g.reset);
  g.newline_at = g.alternate_screen ? g.reset_length : std::min(before, g.reset_length);
  reset.copy(g.reset, g.reset_length);
}

// The terminal's mode while the game runs: raw bytes in (Ctrl-C and Return among them, as they
// are), nothing echoed, and output sent as it is.
termios program_mode(termios mode) {
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ISTRIP | ICRNL | INLCR | IGNCR);
  mode.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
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

bool output_alive() {
  pollfd out{STDOUT_FILENO, 0, 0};
  return poll(&out, 1, 0) >= 0 && (out.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

}  // namespace

TerminalBackend::TerminalBackend() {
  if (terminal_description != nullptr)
    throw std::runtime_error("the terminal is taken over already");
  std::setlocale(LC_ALL, "");
  tzset();
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  esc_delay_ms_ = esc_delay_from_environment();

  auto cannot_run = [] {
    const char* term = std::getenv("TERM");
    return std::runtime_error(std::string("cannot run on the terminal \"") +
                              (term != nullptr ? term : "") + "\"");
  };
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK || cur_term == nullptr) throw cannot_run();
  terminal_description = cur_term;
  TerminalCapabilities caps;
  // Everything that can fail comes before the terminal is changed.
  try {
    caps = read_capabilities();
    bool usable = !caps.cup.empty() && (!caps.clear.empty() || !caps.ed.empty()) &&
                  tigetflag("hc") <= 0 && tigetflag("gn") <= 0;
    if (!usable) throw cannot_run();
    const char* no_color = std::getenv("NO_COLOR");
    bool can_colour = ((!caps.setaf.empty() && !caps.setab.empty()) ||
                       (!caps.setf.empty() && !caps.setb.empty())) &&
                      (no_color == nullptr || *no_color == '\0');
    int colours = can_colour ? std::max(tigetnum("colors"), 0) : 0;
    // Line drawing only stands in for the glyphs that a terminal without UTF-8 lacks.
    if (utf8 || caps.smacs.empty() || caps.rmacs.empty()) caps.smacs = caps.rmacs = "";
    std::string line_drawing = caps.smacs.empty() ? "" : string_capability("acsc");
    palette_ = std::make_unique<TerminalPalette>(colours, utf8, line_drawing,
                                                 std::max(tigetnum("ncv"), 0));
    if (!palette_->colour()) caps.setaf = caps.setab = caps.setf = caps.setb = caps.op = "";
    output_ = std::make_unique<TerminalOutput>(caps);
    bell_ = plain_capability("bel");
    if (bell_.empty()) bell_ = plain_capability("flash");
  } catch (...) {
    del_curterm(terminal_description);
    terminal_description = nullptr;
    throw;
  }

  GiveBack& g = give_back_state;
  g = GiveBack{};
  g.mode_fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
  if (tcgetattr(g.mode_fd, &g.mode) != 0) g.mode_fd = -1;
  for (std::size_t i = 0; i < FATAL_COUNT; ++i)
    sigaction(FATAL_SIGNALS[i], nullptr, &g.previous[i]);
  sigaction(SIGWINCH, nullptr, &g.previous_resize);
  prepare_reset(caps);
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    g.wake_read = wake[0];
    g.wake_write = wake[1];
  }
  catch_signals();

  if (g.mode_fd >= 0) {
    termios mode = program_mode(g.mode);
    tcsetattr(g.mode_fd, TCSANOW, &mode);
  }
  std::string enter = plain_capability("smcup");
  write_all(STDOUT_FILENO, enter.data(), enter.size());

  int rows = 0, cols = 0;
  if (!kernel_size(rows, cols)) {
    rows = tigetnum("lines") > 0 ? tigetnum("lines") : SCREEN_ROWS;
    cols = tigetnum("cols") > 0 ? tigetnum("cols") : SCREEN_COLS;
  }
  output_->restart(rows, cols);
  layout();
  if (too_small_) update();
}

TerminalBackend::~TerminalBackend() {
  give_back();
  del_curterm(terminal_description);
  terminal_description = nullptr;
}

void TerminalBackend::give_back() {
  if (given_back_) return;
  given_back_ = true;
  GiveBack& g = give_back_state;
  // Blocked, a signal waits until the terminal is back and its old action is in place again.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  if (!g.done) {
    g.done = 1;
    // Without an alternate screen the picture stays, and the shell goes on from its last line.
    std::string leave;
    if (!g.alternate_screen)
      leave = with_parameters(string_capability("cup"), output_->rows() - 1, 0);
    leave.append(g.reset, g.newline_at);
    write_all(STDOUT_FILENO, leave.data(), leave.size());
    if (g.mode_fd >= 0) tcsetattr(g.mode_fd, TCSANOW, &g.mode);
  }
  int wake_read = g.wake_read, wake_write = g.wake_write;
  release_signals();
  if (wake_read >= 0) ::close(wake_read);
  if (wake_write >= 0) ::close(wake_write);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool TerminalBackend::colour() const {
  return palette_->colour();
}

void TerminalBackend::layout() {
  int rows = output_->rows(), cols = output_->cols();
  too_small_ = rows < SCREEN_ROWS || cols < SCREEN_COLS;
  top_ = too_small_ ? 0 : (rows - SCREEN_ROWS) / 2;
  left_ = too_small_ ? 0 : (cols - SCREEN_COLS) / 2;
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
  int rows = output_->rows(), cols = output_->cols();
  kernel_size(rows, cols);
  output_->restart(rows, cols);  // the one full clear: the old picture is at the wrong place now
  layout();
  stale_ = true;
  notice_shown_ = false;
}

void TerminalBackend::draw_cell(int col, int row) {
  output_->put(top_ + row - 1, left_ + col - 1,
               palette_->cell(shown_.ch(col, row), shown_.attr(col, row)));
}

void TerminalBackend::draw_all() {
  for (int row = 1; row <= SCREEN_ROWS; ++row)
    for (int col = 1; col <= SCREEN_COLS; ++col) draw_cell(col, row);
  stale_ = false;
}

// Drawn on the screen that the last restart cleared, in the terminal's own colours.
void TerminalBackend::draw_notice() {
  int rows = output_->rows(), cols = output_->cols();
  // Sizes are written with a stand-in for their spaces, so that a wrap never splits one.
  constexpr char JOIN = '_';
  auto size = [&](int width, int height) {
    return std::to_string(width) + JOIN + 'x' + JOIN + std::to_string(height);
  };
  std::string text = "MORV needs a terminal of at least " + size(SCREEN_COLS, SCREEN_ROWS) +
                     "; this one is " + size(cols, rows) + ". Please enlarge it.";
  std::size_t width = static_cast<std::size_t>(std::clamp(cols - 2, 1, 60));
  // Greedy word wrap; a word longer than the width is cut.
  std::vector<std::string> wrapped;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find(' ', start), text.size());
    std::string word = text.substr(start, std::min(end - start, width));
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      wrapped.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  if (!line.empty()) wrapped.push_back(line);

  int y = (rows - static_cast<int>(wrapped.size())) / 2;
  for (std::string& l : wrapped) {
    std::replace(l.begin(), l.end(), JOIN, ' ');
    int x = (cols - static_cast<int>(l.size())) / 2;
    for (char c : l) {
      TerminalCell cell;
      cell.text[0] = c;
      output_->put(y, x++, cell);
    }
    ++y;
  }
}

bool TerminalBackend::update() {
  if (too_small_ && !notice_shown_) {
    draw_notice();
    notice_shown_ = true;
  }
  // A hidden cursor is not moved after the update: that saves the bytes of the move.
  if (!too_small_ && cursor_.visible()) {
    int col = std::clamp(cursor_.col, 1, SCREEN_COLS);
    int row = std::clamp(cursor_.row, 1, SCREEN_ROWS);
    output_->show_cursor(top_ + row - 1, left_ + col - 1);
  } else {
    output_->hide_cursor();
  }
  const std::string& bytes = output_->bytes();
  bool written = write_all(STDOUT_FILENO, bytes.data(), bytes.size());
  output_->sent();
  if (!written) {
    // What the terminal shows is not known any more: the next update draws all of it.
    output_->restart(output_->rows(), output_->cols());
    stale_ = true;
    notice_shown_ = false;
  }
  return written && output_alive();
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
  write_all(STDOUT_FILENO, bell_.data(), bell_.size());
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
