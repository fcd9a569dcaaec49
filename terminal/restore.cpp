// The terminal's give-back: its state prepared up front, the signal handlers, the normal way out.
#include "terminal/restore.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "pc/signals_blocked.h"
#include "terminal/interrupted.h"

namespace terminal {
namespace {

// The signals whose default action ends the process (with or without a core dump), apart from
// SIGKILL and SIGSTOP, which cannot be caught; the real-time signals are added at run time.
constexpr int FATAL_SIGNALS[] = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGABRT,   SIGPIPE,
    SIGUSR1,   SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGPROF, SIGSYS, SIGTRAP, SIGVTALRM,
#ifdef SIGIO
    SIGIO,
#elif defined(SIGPOLL)
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

bool is_fatal(int signal_number) {
  for (int s : FATAL_SIGNALS)
    if (s == signal_number) return true;
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  if (signal_number >= SIGRTMIN && signal_number <= SIGRTMAX) return true;
#endif
  return false;
}

// A sequence that a handler writes. Its buffer is as long as the sequence: allocated outside any
// handler and swapped in with every signal blocked (see prepare), so a handler always finds a
// whole sequence and never allocates.
struct Prepared {
  std::unique_ptr<char[]> data;
  std::size_t length = 0, capacity = 0;
};

// Makes `text` the sequence of `p`. A longer one than the buffer holds gets a new buffer, made
// here with the signals still open and swapped in with all of them blocked; the old one is freed
// after that. Never call it from a handler.
void prepare(Prepared& p, std::string_view text) {
  std::unique_ptr<char[]> grown;
  if (text.size() > p.capacity) grown = std::make_unique<char[]>(text.size());
  pc::SignalsBlocked blocked;
  if (grown) {
    p.data.swap(grown);
    p.capacity = text.size();
  }
  if (!text.empty()) std::memcpy(p.data.get(), text.data(), text.size());
  p.length = text.size();
}

// Everything the signal handlers touch, prepared while the terminal is taken over, so that a
// handler needs nothing but write(), tcsetattr(), sigaction() and raise().
struct GiveBack {
  int out_fd = -1;   // where the reset is written
  int mode_fd = -1;  // the terminal whose mode is changed
  termios mode{};    // its mode from before
  // The reset, in three parts written one after the other: the attributes, the character set,
  // the colours, the cursor and the margins; without an alternate screen the move to the
  // terminal's last line, which changes with its size; then rmcup, or else a new line.
  Prepared head, to_last_line, tail;
  bool alternate_screen = false;
  struct sigaction previous[NSIG]{};  // by signal number
  bool caught[NSIG]{};
  struct sigaction previous_resize {};
  bool resize_caught = false;
  // Stopping from outside (Ctrl-Z in the shell, SIGTSTP) gives the terminal back for the time
  // being; continuing takes it over again with `program_mode` and `enter`.
  struct sigaction previous_stop {
  }, previous_continue{};
  bool stop_caught = false, continue_caught = false;
  bool resumable = false;  // program_mode and enter are prepared
  // The program gave the terminal back itself before it stopped its process group (Ctrl-Z read
  // as a byte): the stop's handler must not reset it again over what the shell writes.
  volatile sig_atomic_t given_back_for_stop = 0;
  // Continued while in the background (bg, or a shell that sends SIGCONT before it gives the
  // terminal over): taken over again once the program is in front.
  volatile sig_atomic_t resume_pending = 0;
  termios program_mode{};
  Prepared enter;
  int wake_read = -1, wake_write = -1;  // the self-pipe that a resize writes to
  bool alt_stack_ours = false;
  volatile sig_atomic_t done = 0;
};

GiveBack give_back_state;
// A crash from a stack overflow can only be handled on a stack of its own.
alignas(16) char alt_stack[64 * 1024];

// How long a signal handler waits for a terminal that takes no output (a paused pane, a pty that
// nobody reads) before it goes on without the rest of the reset.
constexpr int HANDLER_WRITE_MS = 1000;

std::int64_t monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

// Writes what the terminal takes of `data` within `limit_ms`, never blocked for longer: the write
// is made non-blocking for the time it takes. Async-signal-safe.
void write_within(int fd, const char* data, std::size_t length, int limit_ms) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return;
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::int64_t deadline = monotonic_ms() + limit_ms;
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written > 0) {
      data += written;
      length -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    const std::int64_t left = deadline - monotonic_ms();
    if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || left <= 0) break;
    pollfd out{fd, POLLOUT, 0};
    if (again_if_interrupted([&] { return poll(&out, 1, static_cast<int>(left)); }) <= 0) break;
  }
  fcntl(fd, F_SETFL, flags);
}

// Whether a reset must reach the terminal whole, or only what it takes within a handler's time:
// a signal must end the program even when nobody reads its terminal.
enum class Patience { WHOLE, HANDLER };

// Writes the reset and puts the mode back, from prepared buffers only: it runs in signal handlers
// and when memory has run out.
void write_prepared(const Prepared& p, Patience patience) {
  if (patience == Patience::WHOLE)
    write_all(give_back_state.out_fd, p.data.get(), p.length);
  else
    write_within(give_back_state.out_fd, p.data.get(), p.length, HANDLER_WRITE_MS);
}

void write_reset(Patience patience) {
  GiveBack& g = give_back_state;
  for (const Prepared* part : {&g.head, &g.to_last_line, &g.tail}) write_prepared(*part, patience);
  if (g.mode_fd >= 0) again_if_interrupted([&] { return tcsetattr(g.mode_fd, TCSANOW, &g.mode); });
}

void give_back_in_handler() {
  GiveBack& g = give_back_state;
  if (g.done) return;
  g.done = 1;
  write_reset(Patience::HANDLER);
}

std::string reset_head(const TerminalCapabilities& caps) {
  std::string head;
  append_capability(head, caps.sgr0);
  append_capability(head, caps.rmacs);
  append_capability(head, caps.op);
  append_capability(head, caps.cnorm);
  // The writer turns the margins off around the bottom-right cell; a signal in between would
  // leave the shell without wrapping.
  if (caps.am && !caps.rmam.empty() && !caps.smam.empty()) append_capability(head, caps.smam);
  return head;
}

void on_fatal_signal(int signal_number) {
  give_back_in_handler();
  // The action from before the terminal was taken over (the default, or a sanitizer's report)
  // runs once this handler returns and the re-raised signal is unblocked.
  if (signal_number > 0 && signal_number < NSIG)
    sigaction(signal_number, &give_back_state.previous[signal_number], nullptr);
  raise(signal_number);
}

// Takes the terminal over again after a stop, and wakes the program to draw its picture again.
// In the background the terminal belongs to someone else: then it is only noted as pending.
void take_over_again() {
  GiveBack& g = give_back_state;
  if (g.done || !g.resumable || g.mode_fd < 0) return;
  if (!in_front(g.mode_fd)) {
    g.resume_pending = 1;
    return;
  }
  g.resume_pending = 0;
  again_if_interrupted([&] { return tcsetattr(g.mode_fd, TCSANOW, &g.program_mode); });
  write_prepared(g.enter, Patience::HANDLER);
  char byte = 1;
  ssize_t ignored = ::write(g.wake_write, &byte, 1);
  (void)ignored;  // a full pipe already holds a wake-up
}

struct sigaction stop_action();

void on_stop(int signal_number) {
  int saved_errno = errno;
  GiveBack& g = give_back_state;
  if (!g.done && !g.given_back_for_stop) write_reset(Patience::HANDLER);
  g.given_back_for_stop = 0;
  // Stopped by the default action right here; once continued, caught again.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  // A process group that no shell waits for (an orphaned one) is not stopped: the signal is
  // dropped and no SIGCONT follows, so the terminal is taken over again here. After a real stop
  // the SIGCONT waits, blocked, and its handler does it.
  sigset_t pending;
  if (sigpending(&pending) == 0 && !sigismember(&pending, SIGCONT)) take_over_again();
  pthread_sigmask(SIG_BLOCK, &only, nullptr);
  struct sigaction ours = stop_action();
  sigaction(signal_number, &ours, nullptr);
  errno = saved_errno;
}

void on_continue(int) {
  int saved_errno = errno;
  take_over_again();
  errno = saved_errno;
}

struct sigaction stop_action() {
  struct sigaction stop {};
  stop.sa_handler = on_stop;
  stop.sa_flags = SA_RESTART;
  sigfillset(&stop.sa_mask);
  return stop;
}

void on_resize(int) {
  int saved_errno = errno;
  char byte = 1;
  ssize_t ignored = ::write(give_back_state.wake_write, &byte, 1);
  (void)ignored;  // a full pipe already holds a resize to handle
  errno = saved_errno;
}

void prepare_reset(const TerminalCapabilities& caps, std::string_view rmcup, std::string_view nel) {
  GiveBack& g = give_back_state;
  prepare(g.head, reset_head(caps));
  std::string tail;
  append_capability(tail, rmcup);
  g.alternate_screen = !tail.empty();
  if (!g.alternate_screen) append_capability(tail, nel);
  prepare(g.tail, tail);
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
  for (int s = 1; s < NSIG; ++s) {
    if (!is_fatal(s)) continue;
    // A signal ignored when the program started (nohup) stays ignored.
    g.caught[s] = sigaction(s, nullptr, &g.previous[s]) == 0 &&
                  g.previous[s].sa_handler != SIG_IGN && sigaction(s, &fatal, nullptr) == 0;
  }
  if (g.wake_write >= 0) {
    struct sigaction resize {};
    resize.sa_handler = on_resize;
    resize.sa_flags = SA_RESTART;
    sigemptyset(&resize.sa_mask);
    g.resize_caught = sigaction(SIGWINCH, &resize, nullptr) == 0;
    // Like the fatal signals, a stop ignored from the start stays ignored.
    if (g.previous_stop.sa_handler != SIG_IGN) {
      struct sigaction stop = stop_action();
      g.stop_caught = sigaction(SIGTSTP, &stop, nullptr) == 0;
    }
    struct sigaction resume {};
    resume.sa_handler = on_continue;
    resume.sa_flags = SA_RESTART;
    sigfillset(&resume.sa_mask);
    g.continue_caught = sigaction(SIGCONT, &resume, nullptr) == 0;
  }
}

void release_signals() {
  GiveBack& g = give_back_state;
  for (int s = 1; s < NSIG; ++s)
    if (g.caught[s]) sigaction(s, &g.previous[s], nullptr);
  if (g.resize_caught) sigaction(SIGWINCH, &g.previous_resize, nullptr);
  if (g.stop_caught) sigaction(SIGTSTP, &g.previous_stop, nullptr);
  if (g.continue_caught) sigaction(SIGCONT, &g.previous_continue, nullptr);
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
        if (again_if_interrupted([&] { return poll(&out, 1, 1000); }) > 0) continue;
      }
      return false;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

SavedMode arm_give_back(const TerminalCapabilities& caps, std::string_view rmcup,
                        std::string_view nel, int in_fd, int out_fd) {
  GiveBack& g = give_back_state;
  g = GiveBack{};
  g.out_fd = out_fd;
  g.mode_fd = isatty(out_fd) ? out_fd : in_fd;
  if (tcgetattr(g.mode_fd, &g.mode) != 0) g.mode_fd = -1;
  sigaction(SIGWINCH, nullptr, &g.previous_resize);
  sigaction(SIGTSTP, nullptr, &g.previous_stop);
  sigaction(SIGCONT, nullptr, &g.previous_continue);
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

std::string reset_sequence(const TerminalCapabilities& caps, std::string_view rmcup,
                           std::string_view nel, std::string_view to_last_line) {
  std::string reset = reset_head(caps), leave;
  append_capability(leave, rmcup);
  if (leave.empty()) {
    reset += to_last_line;
    append_capability(leave, nel);
  }
  return reset + leave;
}

void prepare_last_line(std::string_view to_last_line) {
  GiveBack& g = give_back_state;
  if (!g.alternate_screen && !g.done) prepare(g.to_last_line, to_last_line);
}

void prepare_resume(const termios& program_mode, std::string_view enter) {
  GiveBack& g = give_back_state;
  prepare(g.enter, enter);
  pc::SignalsBlocked blocked;
  g.program_mode = program_mode;
  g.resumable = true;
}

bool in_front(int fd) {
  const pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
}

bool resume_pending() {
  return give_back_state.resume_pending != 0;
}

void resume_if_in_front() {
  pc::SignalsBlocked blocked;
  if (give_back_state.resume_pending) take_over_again();
}

void stop_process_group() {
  GiveBack& g = give_back_state;
  if (g.stop_caught) {
    pc::SignalsBlocked blocked;
    if (!g.done) {
      write_reset(Patience::WHOLE);
      g.given_back_for_stop = 1;
    }
  }
  kill(0, SIGTSTP);
}

void give_back_terminal() {
  GiveBack& g = give_back_state;
  // Blocked, a signal waits until the terminal is back and its old action is in place again.
  pc::SignalsBlocked blocked;
  if (!g.done) {
    g.done = 1;
    write_reset(Patience::WHOLE);
  }
  int wake_read = g.wake_read, wake_write = g.wake_write;
  release_signals();
  if (wake_read >= 0) ::close(wake_read);
  if (wake_write >= 0) ::close(wake_write);
}

}  // namespace terminal
