// Key presses as a PC keyboard reports them: a plain key is a code page 437 character (0..255);
// an extended key (arrows, function keys, Alt combinations) carries its BIOS scan code above 255.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

struct Key {
  std::uint16_t code = 0;

  static constexpr Key plain(std::uint8_t c) { return Key{c}; }
  static constexpr Key extended(std::uint8_t scan) {
    return Key{static_cast<std::uint16_t>(0x100 + scan)};
  }
  bool is_plain() const { return code < 0x100; }
  std::uint8_t character() const { return static_cast<std::uint8_t>(code); }
  friend bool operator==(Key, Key) = default;
};

namespace keys {
constexpr Key BACKSPACE = Key::plain(8);
constexpr Key TAB = Key::plain(9);
constexpr Key ENTER = Key::plain(13);
constexpr Key ESC = Key::plain(27);
constexpr Key SHIFT_TAB = Key::extended(15);
constexpr Key F1 = Key::extended(59);  // F1..F10 are scan codes 59..68
constexpr Key HOME = Key::extended(71);
constexpr Key UP = Key::extended(72);
constexpr Key PGUP = Key::extended(73);
constexpr Key LEFT = Key::extended(75);
constexpr Key RIGHT = Key::extended(77);
constexpr Key END = Key::extended(79);
constexpr Key DOWN = Key::extended(80);
constexpr Key PGDN = Key::extended(81);
constexpr Key INSERT = Key::extended(82);
constexpr Key DELETE = Key::extended(83);
constexpr Key F11 = Key::extended(133);
constexpr Key F12 = Key::extended(134);
// Ctrl-Break: not a key the program can read; the console ends the program when it comes.
constexpr Key BREAK = Key{0x1ff};
// The keyboard is gone for good: not a key either, the end of all keys.
constexpr Key INPUT_GONE = Key{0x1fe};
}  // namespace keys

// F1..F12 by number.
Key function_key(int n);

// Alt with a letter (either case) or a digit; nothing for other characters.
std::optional<Key> alt_key(char c);

// The letter (upper case) or digit of an Alt key; nothing for other keys.
std::optional<char> alt_char(Key key);

}  // namespace pc
