// Checked file access: every operation that fails stops the program with the runtime error of its
// cause (stop.h), reported at the place that called it. A failed open reports the operating
// system's reason (2 not found, 3 path not found, 4 too many open files, 5 access denied); a read
// that runs past the end reports 100. Only regular files are read: a directory, a FIFO, a device
// or a socket is refused at the open with 5, access denied, and the open never waits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string>

namespace pc {

class File {
 public:
  using Where = std::source_location;

  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Opens an existing regular file for reading.
  void open(const std::string& name, const Where& where = Where::current());
  // Length in bytes.
  std::int64_t size(const Where& where = Where::current());
  void seek(std::int64_t offset, const Where& where = Where::current());
  // Reads exactly `count` bytes at the current position.
  void read(void* into, std::size_t count, const Where& where = Where::current());
  void close(const Where& where = Where::current());

  bool is_open() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string read_note_;  // for a read past the end, from explain_read_failure
};

// The runtime error code for a failed open with the system's error number.
int open_error_code(int system_error);

// Gives the line that a failed open of `name` adds on standard error after its runtime error:
// where the program looked for the file, for instance.
void explain_open_failure(const std::string& name, std::string note);
// Gives the line that a read past the end of the file opened as `name` adds on standard error
// after its runtime error.
void explain_read_failure(const std::string& name, std::string note);

}  // namespace pc
