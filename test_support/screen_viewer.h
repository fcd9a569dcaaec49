// A viewer of the shared screen for tests: rebuilds the picture from the feed's messages as the
// /screen page does, and tells whether it shows what the PC's screen holds.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "pc/cell_memory.h"

namespace test_support {

class ScreenViewer {
 public:
  // Takes a "picture" or a "cells" message; other messages change nothing.
  void apply(const nlohmann::json& message);
  bool has_picture() const { return has_picture_; }
  // Where the picture differs from `screen` as its glyphs and attributes show it, "" where it
  // does not: the first cell that differs, as "col,row: shown / held".
  std::string difference(const pc::CellMemory& screen) const;
  // The picture's glyphs, row by row, in UTF-8.
  std::string text() const;

 private:
  struct Cell {
    char32_t glyph = U' ';
    int attr = 0;
  };
  std::array<Cell, std::size_t{pc::SCREEN_COLS} * pc::SCREEN_ROWS> cells_{};
  bool has_picture_ = false;
};

}  // namespace test_support
