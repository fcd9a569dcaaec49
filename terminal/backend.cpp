// The terminal back end: the terminal's terminfo description read with the ncursesw library, the
// screen drawn through TerminalOutput, raw keyboard bytes read with poll(), resizing through a
// self-pipe, and the terminal given back through restore.h on every way out.
#include "terminal/backend.h"

#include <langinfo.h>
#include <poll.h>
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
#include <stdexcept>
#include <string>
#include <vector>

#include "terminal/output.h"
#include "terminal/palette.h"
#include "terminal/restore.h"

// Last: term.h makes every capability's long name (lines, columns, bell, ...) a macro.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace terminal {
namespace {

constexpr int DEFAULT_ESC_DELAY_MS = 25;

TERMINAL* terminal_description = nullptr;

std::string string_capability(const char* name) {
  const char* value = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): curses answers (char*)-1 for no string capability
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
    cup_ = caps.cup;
    bell_ = plain_capability("bel");
    if (bell_.empty()) bell_ = plain_capability("flash");
  } catch (...) {
    del_curterm(terminal_description);
    terminal_description = nullptr;
    throw;
  }

  // The new line that ends the give-back without an alternate screen; the mode from before, which
  // may add a carriage return, is not back yet when it is written.
  std::string new_line = string_capability("nel");
  if (new_line.empty()) {
    std::string cr = string_capability("cr"), ind = string_capability("ind");
    new_line = !cr.empty() && !ind.empty() ? cr + ind : "\r\n";
  }
  SavedMode before = arm_give_back(caps, string_capability("rmcup"), new_line);
  std::string enter = plain_capability("smcup");
  // smacs only switches to the second character set; enacs makes that set the line-drawing one.
  if (!caps.smacs.empty()) enter += plain_capability("enacs");
  if (before.fd >= 0) {
    termios mode = program_mode(before.mode);
    tcsetattr(before.fd, TCSANOW, &mode);
    prepare_resume(mode, enter);
  }
  write_all(STDOUT_FILENO, enter.data(), enter.size());

  int rows = 0, cols = 0;
  if (!kernel_size(rows, cols)) {
    rows = tigetnum("lines") > 0 ? tigetnum("lines") : pc::SCREEN_ROWS;
    cols = tigetnum("cols") > 0 ? tigetnum("cols") : pc::SCREEN_COLS;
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
  give_back_terminal();
}

bool TerminalBackend::colour() const {
  return palette_->colour();
}

void TerminalBackend::layout() {
  int rows = output_->rows(), cols = output_->cols();
  // Made here, so that the give-back has nothing to allocate.
  prepare_last_line(with_parameters(cup_, rows - 1, 0));
  too_small_ = rows < pc::SCREEN_ROWS || cols < pc::SCREEN_COLS;
  top_ = too_small_ ? 0 : (rows - pc::SCREEN_ROWS) / 2;
  left_ = too_small_ ? 0 : (cols - pc::SCREEN_COLS) / 2;
}

bool TerminalBackend::take_resize() {
  int wake_read = resize_wake_fd();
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
  // Keys typed for a screen that the notice now hides are not handed on; only Ctrl-C is.
  if (too_small_)
    keys_.erase(
        std::remove_if(keys_.begin(), keys_.end(), [](pc::Key k) { return k != pc::keys::BREAK; }),
        keys_.end());
  stale_ = true;
  notice_shown_ = false;
}

void TerminalBackend::draw_cell(int col, int row) {
  output_->put(top_ + row - 1, left_ + col - 1,
               palette_->cell(shown_.ch(col, row), shown_.attr(col, row)));
}

void TerminalBackend::draw_all() {
  for (int row = 1; row <= pc::SCREEN_ROWS; ++row)
    for (int col = 1; col <= pc::SCREEN_COLS; ++col) draw_cell(col, row);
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
  std::string text = "MORV needs a terminal of at least " + size(pc::SCREEN_COLS, pc::SCREEN_ROWS) +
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
  // A hidden cursor is moved only where the terminal cannot hide it: that saves the bytes of the
  // move.
  int col = std::clamp(cursor_.col, 1, pc::SCREEN_COLS);
  int row = std::clamp(cursor_.row, 1, pc::SCREEN_ROWS);
  if (too_small_)
    output_->hide_cursor(0, 0);
  else if (cursor_.visible())
    output_->show_cursor(top_ + row - 1, left_ + col - 1);
  else
    output_->hide_cursor(top_ + row - 1, left_ + col - 1);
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

bool TerminalBackend::present(const pc::CellMemory& screen, const pc::Cursor& cursor) {
  take_resize();
  cursor_ = cursor;
  if (too_small_) {
    shown_ = screen;
    stale_ = true;
    return update();
  }
  for (int row = 1; row <= pc::SCREEN_ROWS; ++row) {
    for (int col = 1; col <= pc::SCREEN_COLS; ++col) {
      std::uint8_t c = screen.ch(col, row), a = screen.attr(col, row);
      if (!stale_ && c == shown_.ch(col, row) && a == shown_.attr(col, row)) continue;
      shown_.put(col, row, c, a);
      draw_cell(col, row);
    }
  }
  stale_ = false;
  return update();
}

void TerminalBackend::accept(const std::vector<pc::Key>& decoded) {
  // While the notice is up the game does not see its screen, so only Ctrl-C gets through.
  for (pc::Key key : decoded)
    if (!too_small_ || key == pc::keys::BREAK) keys_.push_back(key);
}

bool TerminalBackend::read_keys() {
  std::uint8_t bytes[256];
  ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (count < 0) return errno == EINTR || errno == EAGAIN;
  if (count == 0) return false;
  std::vector<pc::Key> decoded;
  for (ssize_t i = 0; i < count; ++i) decoder_.feed(bytes[i], decoded);
  accept(decoded);
  return true;
}

std::optional<pc::Key> TerminalBackend::next_key() {
  while (keys_.empty()) {
    int wake_read = resize_wake_fd();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_read, POLLIN, 0}};
    int ready = poll(fds, wake_read >= 0 ? 2 : 1, decoder_.waiting() ? esc_delay_ms_ : -1);
    if (ready < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return std::nullopt;
    }
    if (ready == 0) {
      std::vector<pc::Key> decoded;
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
      std::vector<pc::Key> decoded;
      if (decoder_.pending()) decoder_.timeout(decoded);
      accept(decoded);
      if (keys_.empty()) return std::nullopt;
    }
  }
  pc::Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalBackend::flush_keys() {
  keys_.clear();
  std::vector<pc::Key> dropped;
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

pc::TimeOfDay TerminalBackend::clock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return pc::TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                       static_cast<int>(now.tv_nsec / 10'000'000)};
}

void TerminalBackend::terminate(int status, std::string_view text) {
  give_back();
  std::fflush(stdout);
  write_all(STDOUT_FILENO, text.data(), text.size());
  _exit(status);
}

}  // namespace terminal
