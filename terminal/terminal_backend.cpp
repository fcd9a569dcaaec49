// The terminal back end: the terminal's description read through description.h, the screen drawn
// through TerminalOutput, raw keyboard bytes read with poll(), resizing through a self-pipe, and
// the terminal given back through restore.h on every way out.
#include "terminal/terminal_backend.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "terminal/description.h"
#include "terminal/interrupted.h"
#include "terminal/mode.h"
#include "terminal/output.h"
#include "terminal/palette.h"
#include "terminal/restore.h"
#include "terminal/size_notice.h"

namespace terminal {
namespace {

constexpr pc::Key CTRL_Z = pc::Key::plain(0x1A);

// How often a program in the background looks whether it is in front again.
constexpr int FRONT_LOOK_MS = 100;

bool acts_on_the_program(pc::Key key) {
  return key == pc::keys::BREAK || key == CTRL_Z;
}

bool kernel_size(int in_fd, int out_fd, int& rows, int& cols) {
  winsize size{};
  for (int fd : {out_fd, in_fd}) {
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      rows = size.ws_row;
      cols = size.ws_col;
      return true;
    }
  }
  return false;
}

bool output_alive(int out_fd) {
  pollfd out{out_fd, 0, 0};
  return again_if_interrupted([&] { return poll(&out, 1, 0); }) >= 0 &&
         (out.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

}  // namespace

TerminalBackend::TerminalBackend(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  std::setlocale(LC_ALL, "");
  tzset();
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  esc_delay_ms_ = esc_delay_ms(std::getenv("ESCDELAY"));

  // Everything that can fail comes before the terminal is changed.
  description_ = std::make_unique<TerminalDescription>(out_fd);
  const TerminalDescription& description = *description_;
  TerminalCapabilities caps = description.capabilities();
  const char* no_color = std::getenv("NO_COLOR");
  int colours = no_color == nullptr || *no_color == '\0' ? description.colours() : 0;
  // Line drawing only stands in for the glyphs that a terminal without UTF-8 lacks.
  if (utf8 || caps.smacs.empty() || caps.rmacs.empty()) caps.smacs = caps.rmacs = "";
  std::string line_drawing = caps.smacs.empty() ? "" : description.string("acsc");
  palette_ = std::make_unique<TerminalPalette>(colours, utf8, line_drawing,
                                               std::max(description.number("ncv"), 0));
  if (!palette_->colour()) caps.setaf = caps.setab = caps.setf = caps.setb = caps.op = "";
  output_ = std::make_unique<TerminalOutput>(caps);
  cup_ = caps.cup;
  bell_ = description.plain("bel");
  if (bell_.empty()) bell_ = description.plain("flash");

  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_fd_ < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));

  // The new line ends the give-back without an alternate screen; the mode from before, which may
  // add a carriage return, is not back yet when it is written.
  SavedMode before =
      arm_give_back(caps, description.string("rmcup"), description.new_line(), in_fd, out_fd);
  std::string enter = description.plain("smcup");
  alternate_screen_ = !enter.empty() && !description.string("rmcup").empty();
  // smacs only switches to the second character set; enacs makes that set the line-drawing one.
  if (!caps.smacs.empty()) enter += description.plain("enacs");
  if (before.fd >= 0) {
    termios mode = program_mode(before.mode);
    again_if_interrupted([&] { return tcsetattr(before.fd, TCSANOW, &mode); });
    prepare_resume(mode, enter);
  }
  write_all(out_fd_, enter.data(), enter.size());

  int rows = 0, cols = 0;
  if (!kernel_size(in_fd_, out_fd_, rows, cols)) {
    rows = description.number("lines") > 0 ? description.number("lines") : pc::SCREEN_ROWS;
    cols = description.number("cols") > 0 ? description.number("cols") : pc::SCREEN_COLS;
  }
  output_->restart(rows, cols);
  layout();
  if (too_small_) update();
}

// The description is freed after the give-back, with the members.
TerminalBackend::~TerminalBackend() {
  give_back();
  close(wake_fd_);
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
  while (again_if_interrupted([&] { return ::read(wake_read, drained, sizeof drained); }) > 0)
    resized = true;
  if (resized) apply_resize();
  return resized;
}

void TerminalBackend::apply_resize() {
  int rows = output_->rows(), cols = output_->cols();
  kernel_size(in_fd_, out_fd_, rows, cols);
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
  std::vector<std::string> lines = size_notice(rows, cols);
  int y = (rows - static_cast<int>(lines.size())) / 2;
  for (const std::string& line : lines) {
    int x = (cols - static_cast<int>(line.size())) / 2;
    for (char c : line) {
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
  bool written = write_all(out_fd_, bytes.data(), bytes.size());
  output_->sent();
  if (!written) {
    // What the terminal shows is not known any more: the next update draws all of it.
    output_->restart(output_->rows(), output_->cols());
    stale_ = true;
    notice_shown_ = false;
  }
  return written && output_alive(out_fd_);
}

// The alternate screen goes with the program, and the picture on it: nothing to draw.
bool TerminalBackend::present_last(const pc::CellMemory& screen, const pc::Cursor& cursor) {
  return alternate_screen_ || present(screen, cursor);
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
  for (pc::Key key : decoded) {
    // The raw mode reads Ctrl-Z as a byte: it stops the program's whole process group as the
    // terminal's own key would, and the game, which has no use for it, never sees it.
    if (key == CTRL_Z) {
      stop_process_group();
      continue;
    }
    // While the notice is up the game does not see its screen, so only Ctrl-C gets through.
    if (!too_small_ || key == pc::keys::BREAK) keys_.push_back(key);
  }
}

bool TerminalBackend::read_keys() {
  std::uint8_t bytes[256];
  ssize_t count = ::read(in_fd_, bytes, sizeof bytes);
  if (count < 0) return errno == EINTR || errno == EAGAIN;
  if (count == 0) return false;
  std::vector<pc::Key> decoded;
  for (ssize_t i = 0; i < count; ++i) decoder_.feed(bytes[i], decoded);
  accept(decoded);
  return true;
}

void TerminalBackend::end_of_input() {
  std::vector<pc::Key> decoded;
  if (decoder_.pending()) decoder_.timeout(decoded);
  accept(decoded);
}

// One poll() over the input, the wake-up counter and the resize pipe, until a key is decoded, the
// limit passes or a wake-up comes. The poll's time is the shorter of what is left of the limit and
// the Esc delay of a sequence begun: only the delay's end completes the sequence.
std::optional<pc::Key> TerminalBackend::next_key(std::optional<std::chrono::milliseconds> limit) {
  using std::chrono::steady_clock;
  const auto deadline = limit ? std::optional(steady_clock::now() + *limit) : std::nullopt;
  while (keys_.empty()) {
    // Continued in the background: the picture comes back as soon as the program is in front,
    // which only a look at the terminal tells; until then its input is left alone.
    resume_if_in_front();
    const bool front = in_front(in_fd_);
    int timeout = -1;
    if (deadline) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*deadline - steady_clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    const bool esc_timer = decoder_.waiting() && (timeout < 0 || esc_delay_ms_ <= timeout);
    if (esc_timer) timeout = esc_delay_ms_;
    const bool look_again =
        (!front || resume_pending()) && (timeout < 0 || FRONT_LOOK_MS < timeout);
    if (look_again) timeout = FRONT_LOOK_MS;
    const int wake_read = resize_wake_fd();
    pollfd fds[3] = {{in_fd_, static_cast<short>(front ? POLLIN : 0), 0},
                     {wake_fd_, POLLIN, 0},
                     {wake_read, POLLIN, 0}};
    const int ready = poll(fds, wake_read >= 0 ? 3 : 2, timeout);
    if (ready < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return pc::keys::INPUT_GONE;
    }
    if (ready == 0) {
      if (look_again) continue;
      if (!esc_timer) return std::nullopt;
      std::vector<pc::Key> decoded;
      decoder_.timeout(decoded);
      accept(decoded);
      continue;
    }
    if (fds[2].revents != 0 && take_resize()) {
      if (!too_small_) draw_all();
      update();
    }
    const bool gone = (fds[0].revents & POLLIN) != 0
                          ? !read_keys()
                          : (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (gone) {
      end_of_input();
      if (keys_.empty()) return pc::keys::INPUT_GONE;
    }
    if (fds[1].revents != 0) {
      std::uint64_t count = 0;
      while (again_if_interrupted([&] { return ::read(wake_fd_, &count, sizeof count); }) > 0) {
      }
      if (keys_.empty()) return std::nullopt;
    }
  }
  pc::Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalBackend::wake() {
  const std::uint64_t one = 1;
  // The counter is far from full; a write that fails leaves a wake-up pending all the same.
  [[maybe_unused]] const ssize_t written =
      again_if_interrupted([&] { return ::write(wake_fd_, &one, sizeof one); });
}

// Ctrl-C and Ctrl-Z are never dropped: they act on the program, not on the dialog the keys were
// typed for.
void TerminalBackend::flush_keys() {
  std::erase_if(keys_, [](pc::Key key) { return !acts_on_the_program(key); });
  std::vector<pc::Key> dropped;
  while (in_front(in_fd_)) {
    pollfd in{in_fd_, POLLIN, 0};
    if (again_if_interrupted([&] { return poll(&in, 1, 0); }) <= 0 || (in.revents & POLLIN) == 0)
      break;
    std::uint8_t bytes[256];
    const ssize_t count = again_if_interrupted([&] { return ::read(in_fd_, bytes, sizeof bytes); });
    if (count <= 0) break;
    // Fed, not thrown away, so that a sequence still arriving is not read as separate keys.
    for (ssize_t i = 0; i < count; ++i) decoder_.feed(bytes[i], dropped);
    std::erase_if(dropped, [](pc::Key key) { return !acts_on_the_program(key); });
    accept(dropped);
    dropped.clear();
  }
}

void TerminalBackend::beep() {
  write_all(out_fd_, bell_.data(), bell_.size());
}

pc::TimeOfDay TerminalBackend::clock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return pc::TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                       static_cast<int>(now.tv_nsec / 10'000'000)};
}

void TerminalBackend::terminate(int status, std::string_view text, std::string_view note) {
  give_back();
  write_all(out_fd_, text.data(), text.size());
  write_all(STDERR_FILENO, note.data(), note.size());
  _exit(status);
}

}  // namespace terminal
