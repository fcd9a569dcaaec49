// replace_file: the target examined, then the bytes written, synced and closed in a file without a
// name (O_TMPFILE) that is linked in whole, or in a named temporary file where the file system has
// no such files; then renamed over the target.
#include "tools/replace_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/temporary_names.h"

namespace tools {
namespace {

// What may be replaced: nothing yet, or a regular file, whose permissions the new file keeps.
// Anything else at the path (a directory, a device, a FIFO, a socket, a symbolic link to any of
// them or to a file) is refused, and `refusal` says why.
struct Target {
  bool exists = false;
  mode_t mode = 0;
  std::string refusal;
};

Target examine(const std::string& target) {
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) return {false, 0, std::strerror(errno)};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return {false, 0666 & ~mask, ""};
  }
  if (S_ISREG(info.st_mode)) return {true, info.st_mode & 07777, ""};
  if (S_ISDIR(info.st_mode)) return {true, 0, std::strerror(EISDIR)};
  if (S_ISLNK(info.st_mode))
    return {true, 0, "a symbolic link, so it is not replaced; name the file it points to"};
  return {true, 0, "not a regular file, so it is not replaced"};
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

// Gives the file `fd` the bytes and `mode`, and waits until they are on the disk.
bool fill(int fd, mode_t mode, std::span<const std::uint8_t> bytes) {
  return ::fchmod(fd, mode) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
}

// Offers `take` this process's temporary names for `target` until it takes one (true) or fails
// otherwise than with EEXIST, the error of a name already taken; the name taken, or nothing with
// errno set.
template <class Take>
std::optional<std::string> take_temporary_name(const std::string& target, Take take) {
  for (int n = 0; n < 100; ++n) {
    std::string name = temporary_name(target, n);
    if (take(name)) return name;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

// Renames the whole temporary file over the target, or removes it when that fails.
std::optional<std::string> rename_over(const std::string& temporary, const std::string& target) {
  if (::rename(temporary.c_str(), target.c_str()) == 0) return std::nullopt;
  const int error = errno;
  ::unlink(temporary.c_str());
  return std::strerror(error);
}

// The outcome of a way of writing: the reason it failed, or nothing; and whether it could not be
// taken at all here, having written nothing.
struct Written {
  bool unsupported = false;
  std::optional<std::string> failure;
};

// A file that has no name until it is whole, so that a run killed while writing leaves nothing:
// it is linked in as the target when there is none yet, otherwise under a temporary name renamed
// over the target at once. Unsupported where the file system has no files without a name, or
// where it cannot be linked in (no /proc).
Written write_unnamed(const std::string& target, const Target& existing,
                      std::span<const std::uint8_t> bytes) {
  const int fd = ::open(folder_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return {true, std::nullopt};
  if (!fill(fd, existing.mode, bytes)) {
    const int error = errno;
    ::close(fd);
    return {false, std::strerror(error)};
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  auto link = [&self](const std::string& name) {
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  };
  const std::optional<std::string> linked =
      existing.exists ? take_temporary_name(target, link)
                      : (link(target) ? std::optional(target) : std::nullopt);
  int error = errno;
  if (::close(fd) != 0 && linked) {
    error = errno;
    ::unlink(linked->c_str());
    return {false, std::strerror(error)};
  }
  // A target that appeared since it was examined is not replaced.
  if (!linked) return {error != EEXIST, std::strerror(error)};
  if (*linked == target) return {};
  return {false, rename_over(*linked, target)};
}

// The way where there are no files without a name: a named temporary file, written whole and
// renamed over the target.
std::optional<std::string> write_named(const std::string& target, const Target& existing,
                                       std::span<const std::uint8_t> bytes) {
  int fd = -1;
  const std::optional<std::string> name = take_temporary_name(target, [&fd](const std::string& n) {
    fd = ::open(n.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return fd >= 0;
  });
  if (!name) return std::strerror(errno);
  bool written = fill(fd, existing.mode, bytes);
  int error = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written) return rename_over(*name, target);
  ::unlink(name->c_str());
  return std::strerror(error);
}

}  // namespace

std::optional<std::string> replace_file(const std::string& target,
                                        std::span<const std::uint8_t> bytes, Temporary way) {
  const HeldSignals held;
  const Target existing = examine(target);
  if (!existing.refusal.empty()) return existing.refusal;
  remove_stale_temporaries(target);
  if (way == Temporary::unnamed_where_possible) {
    const Written unnamed = write_unnamed(target, existing, bytes);
    if (!unnamed.unsupported) return unnamed.failure;
  }
  return write_named(target, existing, bytes);
}

}  // namespace tools
