// A pseudo-terminal that a test plays the terminal of. The program under test runs in a child
// process as a shell would run it: in a session of its own whose controlling terminal is the
// pty's slave, in a process group of its own in the terminal's foreground, under a session leader
// that waits for it (so that its group is not orphaned and SIGTSTP really stops it). The test
// reads what it writes into a TerminalModel, types keys, resizes the window and sends signals.
// The child also has a report pipe, one line per report, for what the screen cannot show.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "test_support/terminal_model.h"

namespace test_support {

// How the child ended: its exit status, or the signal that ended it.
struct ChildEnd {
  bool signalled = false;
  int number = 0;  // the status, or the signal

  friend bool operator==(const ChildEnd&, const ChildEnd&) = default;
};

class PtySession {
 public:
  // The job's body: takes the terminal's descriptor (the slave, for input and output alike) and
  // the report pipe's; returns the exit status.
  using Job = std::function<int(int terminal_fd, int report_fd)>;

  // Opens a pty of rows x cols and starts `job` in it. Throws std::runtime_error when the pty or
  // the processes cannot be made, or when the job has not taken the foreground within 5 s.
  PtySession(int rows, int cols, const Job& job);
  // Kills the job and its session leader if they still run.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  const TerminalModel& screen() const { return model_; }
  // Every byte the job has written to the terminal so far.
  const std::string& output() const { return output_; }
  // The terminal's mode now, and the mode it had when the pty was opened.
  termios mode() const;
  const termios& first_mode() const { return first_mode_; }

  // Types `bytes` on the keyboard.
  void type(std::string_view bytes);
  // Reads what the job wrote so far, then gives the window (and the model) the new size; the
  // kernel sends SIGWINCH to the foreground group.
  void resize(int rows, int cols);
  // Sends `signal_number` to the job's process group.
  void signal(int signal_number);
  // The job is stopped (by SIGTSTP, say).
  bool job_stopped() const;
  // The job has not ended yet; asked without reading its output.
  bool job_running() const;

  // Reads output and reports until `done()` holds; false when `timeout` passed first.
  bool wait_until(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Reads output until none has come for `quiet`.
  void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(150));
  // The next report line not taken yet, waiting for it up to `timeout`.
  std::optional<std::string> next_report(
      std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Waits up to `timeout` for the job to end, reading its output meanwhile; nothing when it
  // did not end in time.
  std::optional<ChildEnd> wait_end(std::chrono::milliseconds timeout = std::chrono::seconds(5));

 private:
  std::optional<char> job_state() const;
  // Kills the job and its leader unless they ended, and closes the pty and the pipe.
  void end();
  // Waits up to `timeout` for output or reports and takes what came; false when nothing did.
  bool read_some(std::chrono::milliseconds timeout);

  int master_ = -1, report_ = -1;
  pid_t leader_ = -1, job_ = -1;
  std::optional<ChildEnd> end_;
  termios first_mode_{};
  TerminalModel model_;
  std::string output_;
  std::string partial_report_;
  std::deque<std::string> reports_;
};

// Writes one report line (`text` and a new line) to the report pipe; for jobs.
void report(int report_fd, std::string_view text);

}  // namespace test_support
