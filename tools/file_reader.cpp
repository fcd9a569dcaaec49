// A file read through POSIX descriptors: opened without blocking, checked to be a regular file,
// read up to a bound.
#include "tools/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tools {

std::optional<FileHead> read_file_head(const std::string& name, std::uint64_t limit,
                                       std::string& problem) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    problem = std::strerror(errno);
    return std::nullopt;
  }
  std::optional<FileHead> head;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    problem = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    problem = std::strerror(EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    problem = "not a regular file";
  } else {
    head.emplace();
    head->size = static_cast<std::uint64_t>(info.st_size);
    head->bytes.resize(static_cast<std::size_t>(std::min(head->size, limit)));
    std::size_t done = 0;
    while (done < head->bytes.size()) {
      ssize_t n = ::read(fd, head->bytes.data() + done, head->bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        problem = std::strerror(errno);
        head.reset();
        break;
      }
      if (n == 0) break;  // shorter than it said: what is there
      done += static_cast<std::size_t>(n);
    }
    if (head) head->bytes.resize(done);
  }
  ::close(fd);
  return head;
}

}  // namespace tools
