// Checked file access over POSIX file descriptors.
#include "pc/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string_view>

#include "pc/stop.h"

namespace pc {

// Wraps one descriptor per File and turns failures into stop() with an error code and the caller's
// place; for a failed open this function picks the code from errno. Notes are kept by file name,
// and open() looks them up: it uses the open note itself and keeps the read note for read(). The
// other operations need an open file and stop with FILE_NOT_OPEN without one.
int open_error_code(int system_error) {
  switch (system_error) {
    case ENOENT:
      return error::FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return error::PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return error::TOO_MANY_OPEN_FILES;
    default:
      return error::ACCESS_DENIED;
  }
}

namespace {
// The lines for standard error that a failed open, and a read past the end, of a file add.
struct FailureNotes {
  std::string open, read;
};

std::map<std::string, FailureNotes>& failure_notes() {
  static std::map<std::string, FailureNotes> notes;
  return notes;
}
}  // namespace

void explain_open_failure(const std::string& name, std::string note) {
  failure_notes()[name].open = std::move(note);
}

void explain_read_failure(const std::string& name, std::string note) {
  failure_notes()[name].read = std::move(note);
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

void File::open(const std::string& name, const Where& where) {
  if (fd_ >= 0) ::close(fd_);
  // Without O_NONBLOCK the open of a FIFO would wait for a writer that never comes.
  fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  std::string_view why;
  read_note_.clear();
  // The note must have been given under exactly this name and before the open; a later one does
  // not reach this File.
  if (auto notes = failure_notes().find(name); notes != failure_notes().end()) {
    why = notes->second.open;
    read_note_ = notes->second.read;
  }
  if (fd_ < 0) stop(open_error_code(errno), where, why);
  struct stat info;
  // The non-blocking open lets a FIFO through, and a directory opens for reading too, so the kind
  // of file is checked here.
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) stop(error::ACCESS_DENIED, where, why);
}

std::int64_t File::size(const Where& where) {
  struct stat info;
  if (fd_ < 0) stop(error::FILE_NOT_OPEN, where);
  if (::fstat(fd_, &info) != 0) stop(error::READ_PAST_END, where);
  return info.st_size;
}

void File::seek(std::int64_t offset, const Where& where) {
  if (fd_ < 0) stop(error::FILE_NOT_OPEN, where);
  if (offset < 0 || ::lseek(fd_, offset, SEEK_SET) < 0) stop(error::READ_PAST_END, where);
}

void File::read(void* into, std::size_t count, const Where& where) {
  if (fd_ < 0) stop(error::FILE_NOT_OPEN, where);
  auto* bytes = static_cast<unsigned char*>(into);
  std::size_t done = 0;
  while (done < count) {
    // A read may bring less than asked: if 60 of 100 bytes come, the next turn asks for 40 at
    // offset 60. An interrupted call is repeated; zero means the end of the file.
    ssize_t n = ::read(fd_, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done < count) stop(error::READ_PAST_END, where, read_note_);
}

void File::close(const Where& where) {
  if (fd_ < 0) stop(error::FILE_NOT_OPEN, where);
  int fd = fd_;
  // Forgotten before the close, so that even when it fails the destructor does not close the same
  // number again.
  fd_ = -1;
  if (::close(fd) != 0) stop(error::READ_PAST_END, where);
}

}  // namespace pc
