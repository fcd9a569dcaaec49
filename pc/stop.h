// The stop rule: a failed file or console operation ends the program at once with the line
// "Runtime error NNN at SSSS:OOOO." and the error code as exit status. SSSS:OOOO names the place
// that made the check: a hash of its source file's name and its line, so every check site has
// its own, and the same source gives the same value in every build.
#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

namespace pc {

struct Site {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  static Site of(const std::source_location& where);
};

// Error codes of the stop rule.
namespace error {
constexpr int FILE_NOT_FOUND = 2;
constexpr int PATH_NOT_FOUND = 3;
constexpr int TOO_MANY_OPEN_FILES = 4;
constexpr int ACCESS_DENIED = 5;
constexpr int READ_PAST_END = 100;  // also: the keyboard is gone
constexpr int WRITE_FAILED = 101;   // the screen is gone
constexpr int FILE_NOT_OPEN = 103;
constexpr int OUT_OF_MEMORY = 203;
}  // namespace error

// "Runtime error 002 at 3F1C:0042." and a line end, in a fixed buffer: the report must not need
// memory, since running out of it is one of the reasons to stop.
struct ErrorLine {
  char text[48];
};
ErrorLine runtime_error_line(int code, Site site);

// Ends the program through the running back end with the runtime error line, and `note` for
// standard error when there is one.
[[noreturn]] void stop(int code,
                       const std::source_location& where = std::source_location::current(),
                       std::string_view note = {});

// Makes running out of memory stop the program with error 203.
void install_out_of_memory_stop();

}  // namespace pc
