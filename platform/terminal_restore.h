// Giving the terminal back on every way out: the normal end, terminate, fatal signals and crashes.
// A signal can come at any moment, so everything a handler needs (the terminal's mode from before,
// the reset sequence, the signal actions from before) is prepared in static storage while the
// terminal is taken over, and the handlers use only async-signal-safe calls: write(), poll(),
// tcsetattr(), sigaction() and raise(). SIGWINCH is caught here too, since its handler shares
// that state; it only reports a resize through a self-pipe.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string_view>

#include "platform/terminal_output.h"

namespace platform {

// Writes all of `data`, after partial writes and interruptions too, and waits a while for an
// output that someone made non-blocking; false when the output failed. Async-signal-safe.
bool write_all(int fd, const char* data, std::size_t length);

// The terminal whose mode the game may change, and that mode from before.
struct SavedMode {
  int fd = -1;  // standard output when it is a terminal, else standard input; -1 without a mode
  termios mode{};
};

// Call before the terminal is changed, with no give-back armed. Records the terminal's mode and
// the actions of the fatal signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) and of SIGWINCH; prepares the reset (caps' sgr0, rmacs, op and cnorm, then
// `rmcup`, or `nel` when there is no alternate screen); opens the resize self-pipe; then catches
// every fatal signal not ignored from the start, on an alternate signal stack of its own when
// none is set, and SIGWINCH when the pipe opened. A caught fatal signal writes the reset to
// standard output, puts the mode back, restores the signal's action from before and raises the
// signal again.
SavedMode arm_give_back(const TerminalCapabilities& caps, std::string_view rmcup,
                        std::string_view nel);

// The read end of the resize self-pipe, non-blocking, readable after each SIGWINCH; -1 when there
// is none.
int resize_wake_fd();

// The give-back outside a handler, with every signal blocked until it is done: unless a handler
// got there first, writes the reset and puts the mode back. Without an alternate screen,
// `to_last_line` comes first and the closing new line is left out, so that the picture stays and
// the shell goes on from its last line. Then puts back the signal actions and the signal stack
// from before and closes the self-pipe; the give-back is no longer armed.
void give_back_terminal(std::string_view to_last_line);

}  // namespace platform
