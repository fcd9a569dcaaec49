// Giving the terminal back on every way out: the normal end, terminate, fatal signals and crashes.
// A signal can come at any moment, so everything a handler needs (the terminal's mode from before,
// the reset sequence, the signal actions from before) is prepared while the terminal is taken
// over, in buffers allocated outside the handlers, and the handlers use only async-signal-safe
// calls: write(), poll(), fcntl(), clock_gettime(), tcsetattr(), tcgetpgrp(), getpgrp(),
// sigaction(), pthread_sigmask() and raise(). A handler never waits long for a terminal that takes
// no output: it writes what the terminal takes within a second, then goes on. SIGWINCH is caught
// here too, since its handler shares that state; it only reports a resize through a self-pipe. So
// are SIGTSTP and SIGCONT, which give the terminal back for a stop and take it over again after it.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/output.h"

namespace terminal {

// Writes all of `data`, after partial writes and interruptions too, and waits a while for an
// output that someone made non-blocking; false when the output failed. Async-signal-safe.
bool write_all(int fd, const char* data, std::size_t length);

// The terminal whose mode the game may change, and that mode from before.
struct SavedMode {
  int fd = -1;  // the output when it is a terminal, else the input; -1 without a mode
  termios mode{};
};

// Call before the terminal is changed, with no give-back armed. Records the mode of the terminal
// on `out_fd`, or on `in_fd` when `out_fd` is none, and the actions of the fatal signals (every
// signal whose default action ends the process, apart from SIGKILL and SIGSTOP) and of SIGWINCH;
// prepares the reset of reset_sequence(), the move to the last line apart (see
// prepare_last_line), in buffers as long as its sequences, whatever their length; opens the
// resize self-pipe; then catches every fatal signal not ignored from the start, on an alternate
// signal stack of its own when none is set, and SIGWINCH, SIGTSTP (unless ignored from the
// start) and SIGCONT when the pipe opened. A caught fatal signal writes the reset to `out_fd`,
// puts the mode back, restores the signal's action from before and raises the signal again.
SavedMode arm_give_back(const TerminalCapabilities& caps, std::string_view rmcup,
                        std::string_view nel, int in_fd, int out_fd);

// The read end of the resize self-pipe, non-blocking, readable after each SIGWINCH; -1 when there
// is none.
int resize_wake_fd();

// The bytes of the give-back's reset: caps' sgr0, rmacs, op and cnorm, smam when the terminal has
// am, rmam and smam, then `rmcup`; without an alternate screen `to_last_line` and `nel` instead,
// so that the picture scrolls up and the shell starts on a clean line below it.
std::string reset_sequence(const TerminalCapabilities& caps, std::string_view rmcup,
                           std::string_view nel, std::string_view to_last_line);

// Prepares the move to the terminal's last line that the reset needs without an alternate screen,
// whole, however long; call after arm_give_back and whenever the terminal's size changes, never
// from a signal handler. Does nothing with an alternate screen or once the terminal is back.
void prepare_last_line(std::string_view to_last_line);

// Prepares the taking over again after a stop from outside: SIGTSTP gives the terminal back and
// stops the program; SIGCONT, when the program is in the terminal's foreground, puts
// `program_mode` on it, writes `enter` (whole, however long) and wakes the resize self-pipe, so
// that the picture is drawn again as after a resize. Call after arm_give_back, never from a signal
// handler.
void prepare_resume(const termios& program_mode, std::string_view enter);

// Whether the program is in the foreground of the terminal on `fd`; input that is no terminal
// counts as in front. In the background a read of the terminal would stop the program (SIGTTIN)
// inside the read, where a continue could not draw the picture again. Async-signal-safe.
bool in_front(int fd);

// A continue that came while the program was in the background leaves the taking over pending:
// resume_pending() tells so, and resume_if_in_front() takes the terminal over once the program is
// in front (and wakes the resize self-pipe, for the picture to be drawn again). Never call them
// from a signal handler.
bool resume_pending();
void resume_if_in_front();

// Ctrl-Z read as a byte: stops the program's whole process group as the terminal's own key would.
// The terminal is given back first, so that a parent in the group (make, a script) that stops at
// once finds it sane, and its shell's lines are not overwritten after; the stop's handler then
// only stops, and SIGCONT takes the terminal over again as after any stop.
void stop_process_group();

// The give-back outside a handler, with every signal blocked until it is done: unless a handler
// got there first, writes the reset and puts the mode back, allocating nothing. Then puts back the
// signal actions and the signal stack from before and closes the self-pipe; the give-back is no
// longer armed.
void give_back_terminal();

}  // namespace terminal
