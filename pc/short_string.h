// Strings of up to N characters, as the PC's language run time has them: assigning a longer text
// keeps its first N characters, without any report. Characters are bytes of code page 437 and
// compare byte by byte as unsigned values, the shorter string first when one is a prefix of the
// other.
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

#include "pc/cp437.h"

namespace pc {

template <std::size_t N>
class ShortString {
 public:
  static constexpr std::size_t MAX = N;

  ShortString() = default;
  ShortString(std::string_view text) : text_(text.substr(0, N)) {}
  ShortString(const char* text) : ShortString(std::string_view(text)) {}
  ShortString& operator=(std::string_view text) {
    text_.assign(text.substr(0, N));
    return *this;
  }
  ShortString& operator=(const char* text) { return *this = std::string_view(text); }

  operator std::string_view() const { return text_; }
  const std::string& str() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  // Holds a character that shows (pc::has_text): something a player can read.
  bool has_text() const { return pc::has_text(text_); }
  char operator[](std::size_t i) const { return text_[i]; }

  // Upper-cases the first character; only a to z change.
  void capitalize() {
    if (!text_.empty() && text_[0] >= 'a' && text_[0] <= 'z') text_[0] = char(text_[0] - 32);
  }

  friend bool operator==(const ShortString& a, std::string_view b) { return a.text_ == b; }
  friend std::strong_ordering operator<=>(const ShortString& a, std::string_view b) {
    int c = std::string_view(a.text_).compare(b);
    return c < 0   ? std::strong_ordering::less
           : c > 0 ? std::strong_ordering::greater
                   : std::strong_ordering::equal;
  }
  // Two short strings compare as their texts; without these, comparing two of them would find the
  // comparison with a string_view both ways round, which C++20 calls ambiguous.
  template <std::size_t M>
  friend bool operator==(const ShortString& a, const ShortString<M>& b) {
    return a == std::string_view(b);
  }
  template <std::size_t M>
  friend std::strong_ordering operator<=>(const ShortString& a, const ShortString<M>& b) {
    return a <=> std::string_view(b);
  }

 private:
  std::string text_;
};

}  // namespace pc
