// The terminal's terminfo description, read once for the terminal that the game draws on: its
// strings, flags and numbers, the capabilities the writer uses, and whether the game can run on
// it at all. The terminfo library keeps one current description per process, so there is one
// TerminalDescription at a time.
#pragma once

#include <string>

#include "terminal/output.h"

namespace terminal {

class TerminalDescription {
 public:
  // Reads the description of $TERM for the terminal on `out_fd` (whose size the library may
  // look at). Throws std::runtime_error when there is none, when it cannot address the cursor or
  // clear the screen, when it is a hard-copy or generic terminal, or when another
  // TerminalDescription is alive.
  explicit TerminalDescription(int out_fd);
  ~TerminalDescription();
  TerminalDescription(const TerminalDescription&) = delete;
  TerminalDescription& operator=(const TerminalDescription&) = delete;

  // The string capability `name` as the description has it, padding included; empty when the
  // terminal lacks it or `name` is no string capability.
  std::string string(const char* name) const;
  // The same without its padding.
  std::string plain(const char* name) const;
  // True only when the description has the flag `name`.
  bool flag(const char* name) const;
  // The number `name`; -1 when the terminal lacks it or `name` is no number capability.
  int number(const char* name) const;

  // The capabilities the writer uses, as the description has them.
  const TerminalCapabilities& capabilities() const { return caps_; }
  // How many colours the terminal sets through setaf/setab or setf/setb; 0 without both of a pair.
  int colours() const;
  // The new line that ends the give-back: nel, else cr and ind, else CR LF.
  std::string new_line() const;

 private:
  TerminalCapabilities caps_;
};

}  // namespace terminal
