// Reading UTF-8 strictly, as RFC 3629 defines it: a code point in its shortest form only, never
// a surrogate (U+D800..U+DFFF) nor past U+10FFFF. So C0, C1 and F5..FF never stand in valid text,
// and a sequence is refused at the first byte that no valid sequence could have there (E0 80,
// ED A0, F4 90...). The key decoder reads a byte at a time; texts are read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

class Utf8Decoder {
 public:
  enum class Step {
    incomplete,  // the byte continues a sequence that needs more
    complete,    // the byte ends a sequence: code_point() holds it
    invalid,     // the byte cannot start a sequence: it is refused
    broken_off,  // the byte cannot continue the pending sequence, which is refused; the byte
                 // itself was not read and is to be fed again
  };

  // Reads one byte. After any step but incomplete the decoder waits for a new sequence.
  Step feed(std::uint8_t byte);
  char32_t code_point() const { return code_point_; }
  // True in the middle of a sequence.
  bool pending() const { return left_ > 0; }
  // Drops a pending sequence.
  void reset() { left_ = 0; }

 private:
  Step start(std::uint8_t lead);

  char32_t code_point_ = 0;
  int left_ = 0;  // continuation bytes still to come
  // The range of the next continuation byte: narrower than 80..BF only for the second byte of
  // E0, ED, F0 and F4, which is where an overlong, a surrogate or a code point too large shows.
  std::uint8_t low_ = 0x80, high_ = 0xBF;
};

// The code points of `utf8`; nothing when it is not valid UTF-8.
std::optional<std::u32string> utf8_code_points(std::string_view utf8);

// The byte offset where the first invalid sequence of `utf8` starts (a sequence cut short by
// the end of the text is invalid); nothing when the whole text is valid.
std::optional<std::size_t> first_invalid_utf8(std::string_view utf8);

}  // namespace pc
