// The pty session: openpty, the session leader and its job as a shell makes them, and the loop
// that reads what the job writes and reports.
#include "test_support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

namespace test_support {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int LEADER_FAILED = 120, JOB_THREW = 125;

// The job in the foreground group of its own; it ends the process with the job's status.
[[noreturn]] void run_job(int terminal_fd, int report_fd, const PtySession::Job& job) {
  setpgid(0, 0);
  // A background group may take the foreground only with SIGTTOU blocked, as a shell's job does.
  sigset_t ttou, before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  tcsetpgrp(terminal_fd, getpid());
  sigprocmask(SIG_SETMASK, &before, nullptr);
  report(report_fd, "job " + std::to_string(getpid()));
  int status = JOB_THREW;
  try {
    status = job(terminal_fd, report_fd);
  } catch (...) {
    report(report_fd, "the job threw");
  }
  _exit(status);
}

// The session leader: takes the terminal as its controlling one, starts the job and ends with
// its status, or 128 and the signal that ended it.
[[noreturn]] void run_leader(int terminal_fd, int report_fd, const PtySession::Job& job) {
  if (setsid() < 0 || ioctl(terminal_fd, TIOCSCTTY, 0) < 0) _exit(LEADER_FAILED);
  pid_t pid = fork();
  if (pid < 0) _exit(LEADER_FAILED);
  if (pid == 0) run_job(terminal_fd, report_fd, job);
  close(terminal_fd);
  close(report_fd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) _exit(LEADER_FAILED);
  _exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
}

}  // namespace

void report(int report_fd, std::string_view text) {
  std::string line(text);
  line += '\n';
  std::size_t done = 0;
  while (done < line.size()) {
    ssize_t written = ::write(report_fd, line.data() + done, line.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

PtySession::PtySession(int rows, int cols, const Job& job) : model_(rows, cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  int terminal_fd = -1, pipe_fds[2];
  if (openpty(&master_, &terminal_fd, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("no pseudo-terminal");
  tcgetattr(terminal_fd, &first_mode_);
  if (pipe(pipe_fds) != 0) {
    close(terminal_fd);
    end();
    throw std::runtime_error("no report pipe");
  }
  leader_ = fork();
  if (leader_ == 0) {
    close(master_);
    close(pipe_fds[0]);
    run_leader(terminal_fd, pipe_fds[1], job);
  }
  close(terminal_fd);
  close(pipe_fds[1]);
  report_ = pipe_fds[0];
  if (leader_ < 0) {
    end();
    throw std::runtime_error("no child process");
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(report_, F_SETFL, fcntl(report_, F_GETFL) | O_NONBLOCK);
  std::optional<std::string> first = next_report();
  if (!first || first->rfind("job ", 0) != 0) {
    end();
    throw std::runtime_error("the job did not start");
  }
  job_ = std::stoi(first->substr(4));
}

PtySession::~PtySession() {
  end();
}

void PtySession::end() {
  if (!end_) {
    if (job_ > 0) kill(job_, SIGKILL);
    if (leader_ > 0) {
      kill(leader_, SIGKILL);
      waitpid(leader_, nullptr, 0);
    }
    end_ = ChildEnd{true, SIGKILL};
  }
  if (master_ >= 0) close(master_);
  if (report_ >= 0) close(report_);
  master_ = report_ = -1;
}

termios PtySession::mode() const {
  termios mode{};
  tcgetattr(master_, &mode);  // a master's mode is its slave's
  return mode;
}

void PtySession::type(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
      throw std::runtime_error("the terminal's keyboard is gone");
    } else {
      read_some(milliseconds(10));  // the job may be waiting for its output to be read
    }
  }
}

void PtySession::resize(int rows, int cols) {
  settle();
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  model_.resize(rows, cols);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::signal(int signal_number) {
  kill(-job_, signal_number);
}

// The job's state letter from /proc (R, S, T, Z, ...); nothing once it is gone.
std::optional<char> PtySession::job_state() const {
  std::ifstream stat("/proc/" + std::to_string(job_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The state follows the command's name in parentheses, which may hold anything.
  std::size_t name_end = text.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= text.size()) return std::nullopt;
  return text[name_end + 2];
}

bool PtySession::job_stopped() const {
  return job_state() == 'T';
}

bool PtySession::job_running() const {
  const std::optional<char> state = job_state();
  return state && *state != 'Z' && *state != 'X';
}

bool PtySession::read_some(milliseconds timeout) {
  pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
  if (poll(fds, 2, static_cast<int>(timeout.count())) <= 0) return false;
  bool got = false;
  char bytes[4096];
  if ((fds[0].revents & POLLIN) != 0) {
    ssize_t count = ::read(master_, bytes, sizeof bytes);
    if (count > 0) {
      output_.append(bytes, static_cast<std::size_t>(count));
      model_.feed(std::string_view(bytes, static_cast<std::size_t>(count)));
      got = true;
    }
  }
  if ((fds[1].revents & POLLIN) != 0) {
    ssize_t count = ::read(report_, bytes, sizeof bytes);
    if (count > 0) {
      partial_report_.append(bytes, static_cast<std::size_t>(count));
      for (std::size_t end; (end = partial_report_.find('\n')) != std::string::npos;) {
        reports_.push_back(partial_report_.substr(0, end));
        partial_report_.erase(0, end + 1);
      }
      got = true;
    }
  }
  // Once every slave is closed the master only reports a hang-up: a short wait stands in for it.
  if (!got && (fds[0].revents & (POLLHUP | POLLERR)) != 0) usleep(1000);
  return got;
}

bool PtySession::wait_until(const std::function<bool()>& done, milliseconds timeout) {
  auto deadline = steady_clock::now() + timeout;
  while (!done()) {
    if (steady_clock::now() >= deadline) return false;
    read_some(milliseconds(20));
  }
  return true;
}

void PtySession::settle(milliseconds quiet) {
  while (read_some(quiet)) {
  }
}

std::optional<std::string> PtySession::next_report(milliseconds timeout) {
  if (!wait_until([&] { return !reports_.empty(); }, timeout)) return std::nullopt;
  std::string line = reports_.front();
  reports_.pop_front();
  return line;
}

std::optional<ChildEnd> PtySession::wait_end(milliseconds timeout) {
  auto ended = [&] {
    int status = 0;
    if (!end_ && waitpid(leader_, &status, WNOHANG) == leader_) {
      int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      end_ = code >= 128 ? ChildEnd{true, code - 128} : ChildEnd{false, code};
    }
    return end_.has_value();
  };
  if (!wait_until(ended, timeout)) return std::nullopt;
  settle(milliseconds(20));
  return end_;
}

}  // namespace test_support
