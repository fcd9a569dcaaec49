// The terminal's give-back: its state prepared up front, the signal handlers, the normal way out.
#include "platform/terminal_restore.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string>

namespace platform {
namespace {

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
// A crash from a stack overflow can only be handled on a stack of its own.
alignas(16) char alt_stack[64 * 1024];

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

void prepare_reset(const TerminalCapabilities& caps, std::string_view rmcup, std::string_view nel) {
  std::string reset;
  append_capability(reset, caps.sgr0);
  append_capability(reset, caps.rmacs);
  append_capability(reset, caps.op);
  append_capability(reset, caps.cnorm);
  std::size_t before = reset.size();
  append_capability(reset, rmcup);
  GiveBack& g = give_back_state;
  g.alternate_screen = reset.size() > before;
  if (!g.alternate_screen) append_capability(reset, nel);
  g.reset_length = std::min(reset.size(), sizeof g.reset);
  g.newline_at = g.alternate_screen ? g.reset_length : std::min(before, g.reset_length);
  reset.copy(g.reset, g.reset_length);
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

}  // namespace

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

SavedMode arm_give_back(const TerminalCapabilities& caps, std::string_view rmcup,
                        std::string_view nel) {
  GiveBack& g = give_back_state;
  g = GiveBack{};
  g.mode_fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
  if (tcgetattr(g.mode_fd, &g.mode) != 0) g.mode_fd = -1;
  for (std::size_t i = 0; i < FATAL_COUNT; ++i)
    sigaction(FATAL_SIGNALS[i], nullptr, &g.previous[i]);
  sigaction(SIGWINCH, nullptr, &g.previous_resize);
  prepare_reset(caps, rmcup, nel);
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    g.wake_read = wake[0];
    g.wake_write = wake[1];
  }
  catch_signals();
  return SavedMode{g.mode_fd, g.mode};
}

int resize_wake_fd() {
  return give_back_state.wake_read;
}

void give_back_terminal(std::string_view to_last_line) {
  GiveBack& g = give_back_state;
  // Blocked, a signal waits until the terminal is back and its old action is in place again.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  if (!g.done) {
    g.done = 1;
    std::string leave;
    if (!g.alternate_screen) leave = to_last_line;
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

}  // namespace platform
