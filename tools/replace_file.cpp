// replace_file: a temporary file beside the target, written, synced, closed, then renamed.
#include "tools/replace_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tools {
namespace {

// What may be replaced: nothing yet, or a regular file, whose permissions the new file keeps.
// Anything else at the path (a directory, a device, a FIFO, a socket, a symbolic link to any of
// them or to a file) is refused, and `refusal` says why.
struct Target {
  mode_t mode = 0;
  std::string refusal;
};

Target examine(const std::string& target) {
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) return {0, std::strerror(errno)};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return {0666 & ~mask, ""};
  }
  if (S_ISREG(info.st_mode)) return {info.st_mode & 07777, ""};
  if (S_ISDIR(info.st_mode)) return {0, std::strerror(EISDIR)};
  if (S_ISLNK(info.st_mode))
    return {0, "a symbolic link, so it is not replaced; name the file it points to"};
  return {0, "not a regular file, so it is not replaced"};
}

// Holds back the signals that end a run from the terminal or a build system while it lives, so
// that a run they stop has first renamed its temporary file or removed it.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&held, s);
    ::sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_;
};

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> replace_file(const std::string& target,
                                        std::span<const std::uint8_t> bytes) {
  const std::size_t slash = target.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  // A hidden name in the same folder, so that the rename stays within one file system.
  std::string temporary = target.substr(0, base) + "." + target.substr(base) + ".XXXXXX";
  const HeldSignals held;
  const Target existing = examine(target);
  if (!existing.refusal.empty()) return existing.refusal;
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  bool written = ::fchmod(fd, existing.mode) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && ::rename(temporary.c_str(), target.c_str()) == 0) return std::nullopt;
  if (written) error = errno;
  ::unlink(temporary.c_str());
  return std::strerror(error);
}

}  // namespace tools
