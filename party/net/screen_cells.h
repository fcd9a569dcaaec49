// The shared screen as the /screen page is sent it: spans of cells along a row, each cell as its
// code page 437 glyph and its attribute, in JSON:
//
//   [ROW, COL, GLYPHS, [ATTRIBUTE, COUNT, ATTRIBUTE, COUNT, ...]]
//
// ROW and COL are 1-based, as on the PC's screen; GLYPHS holds one character a cell, every glyph
// of the code page being a single UTF-16 unit; the attribute runs cover the span from its left.
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "pc/cell_memory.h"
#include "pc/console.h"

namespace party {

// Unchanged cells between two changed ones of a row that still join them in one span: a span
// costs about this many bytes of its own.
constexpr int SPAN_GAP = 8;

// The spans that turn `before` into `after`: every cell that differs, row by row from the top,
// left to right, and nothing when none does.
nlohmann::json changed_spans(const pc::CellMemory& before, const pc::CellMemory& after);

// The whole of `screen`, one span a row.
nlohmann::json all_spans(const pc::CellMemory& screen);

// `screen` with every cell of `areas` blank in its own attribute.
pc::CellMemory blanked(pc::CellMemory screen, const std::vector<pc::Console::Area>& areas);

}  // namespace party
