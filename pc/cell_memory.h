// The text screen as the game sees it: 80 x 25 cells of (character, attribute), stored byte for
// byte like a PC's colour text memory (character byte, then attribute byte, row by row from the
// top-left cell), and the hardware cursor. Characters are code page 437; an attribute is
// blink << 7 | background << 4 | text colour.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

constexpr int SCREEN_COLS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_BYTES = SCREEN_COLS * SCREEN_ROWS * 2;

// Attribute of text colour `fore` (0..15) on background `back` (0..7).
constexpr std::uint8_t attribute(int fore, int back) {
  return static_cast<std::uint8_t>(((back & 7) << 4) | (fore & 15));
}

class CellMemory {
 public:
  CellMemory() { bytes_.fill(0); }

  // Columns and rows are 1-based; every accessor expects a position on the screen.
  std::uint8_t& ch(int col, int row) { return bytes_[offset(col, row)]; }
  std::uint8_t& attr(int col, int row) { return bytes_[offset(col, row) + 1]; }
  std::uint8_t ch(int col, int row) const { return bytes_[offset(col, row)]; }
  std::uint8_t attr(int col, int row) const { return bytes_[offset(col, row) + 1]; }
  void put(int col, int row, std::uint8_t c, std::uint8_t a) {
    ch(col, row) = c;
    attr(col, row) = a;
  }

  // The raw memory, for copying whole screen images in and out.
  std::array<std::uint8_t, SCREEN_BYTES>& bytes() { return bytes_; }
  const std::array<std::uint8_t, SCREEN_BYTES>& bytes() const { return bytes_; }

  static bool on_screen(int col, int row) {
    return col >= 1 && col <= SCREEN_COLS && row >= 1 && row <= SCREEN_ROWS;
  }

 private:
  static int offset(int col, int row) { return ((row - 1) * SCREEN_COLS + (col - 1)) * 2; }
  std::array<std::uint8_t, SCREEN_BYTES> bytes_;
};

// The hardware cursor: its cell and its shape as the scan lines it covers (0..7 on a colour
// card; 6..7 is the usual underline). A start line with bit 5 set hides the cursor.
struct Cursor {
  int col = 1;
  int row = 1;
  std::uint8_t top_scan = 6;
  std::uint8_t bottom_scan = 7;

  static constexpr std::uint8_t HIDDEN = 0x20;
  bool visible() const { return (top_scan & HIDDEN) == 0; }
};

}  // namespace pc
