// Turns the bytes a terminal sends for key presses into PC keys: escape sequences for arrows,
// editing and function keys (xterm, tmux and Linux console forms, normal and application modes),
// Esc plus a letter or digit as an Alt key, control bytes, and UTF-8 characters as code page 437.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/keys.h"
#include "pc/utf8.h"

namespace terminal {

class KeyDecoder {
 public:
  // Appends the keys that `byte` completes.
  void feed(std::uint8_t byte, std::vector<pc::Key>& out);

  // No byte came within the Esc delay while waiting(): a lone Esc is the Esc key, Esc O and
  // Esc [ are resolved as typed keys, anything longer is dropped; a LF after that is a key of its
  // own, not the end of a CR LF pair.
  void timeout(std::vector<pc::Key>& out);

  // True in the middle of an escape sequence or a UTF-8 character.
  bool pending() const { return state_ != State::ground; }
  // True while the next byte means something else when it comes within the Esc delay: when
  // pending(), and right after a CR, whose LF of the same Enter is not a key of its own.
  bool waiting() const { return pending() || after_cr_; }

 private:
  enum class State { ground, escape, csi, ss3, linux_function, utf8 };

  void ground(std::uint8_t byte, std::vector<pc::Key>& out);
  void escape(std::uint8_t byte, std::vector<pc::Key>& out);
  void sequence(std::uint8_t byte, std::vector<pc::Key>& out);
  void linux_function(std::uint8_t byte, std::vector<pc::Key>& out);
  void utf8(std::uint8_t byte, std::vector<pc::Key>& out);
  static std::optional<pc::Key> csi_key(char final_byte, const std::string& params);
  static std::optional<pc::Key> ss3_key(char final_byte, const std::string& params);

  State state_ = State::ground;
  bool after_cr_ = false;
  std::string params_;  // parameter and intermediate bytes of the sequence so far
  bool params_overflow_ = false;
  pc::Utf8Decoder utf8_;
};

}  // namespace terminal
