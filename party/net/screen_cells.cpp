// Spans of cells: where a row changed, and the glyphs and attribute runs that cover it.
#include "party/net/screen_cells.h"

#include <string>

#include "pc/cp437.h"

namespace party {
namespace {

using nlohmann::json;

bool same_cell(const pc::CellMemory& a, const pc::CellMemory& b, int col, int row) {
  return a.ch(col, row) == b.ch(col, row) && a.attr(col, row) == b.attr(col, row);
}

// The span of `screen`'s row `row` from `first` to `last`, both included.
json span(const pc::CellMemory& screen, int row, int first, int last) {
  std::string glyphs;
  json runs = json::array();
  for (int col = first; col <= last; ++col) {
    pc::append_utf8(glyphs, pc::cp437_to_unicode(screen.ch(col, row)));
    const std::uint8_t attr = screen.attr(col, row);
    if (col > first && screen.attr(col - 1, row) == attr)
      runs.back() = runs.back().get<int>() + 1;
    else
      runs.insert(runs.end(), {attr, 1});
  }
  return json::array({row, first, glyphs, runs});
}

}  // namespace

json changed_spans(const pc::CellMemory& before, const pc::CellMemory& after) {
  json spans = json::array();
  for (int row = 1; row <= pc::SCREEN_ROWS; ++row) {
    int first = 0, last = 0;  // the span being gathered; none while first is 0
    for (int col = 1; col <= pc::SCREEN_COLS; ++col) {
      if (same_cell(before, after, col, row)) continue;
      if (first != 0 && col - last - 1 >= SPAN_GAP) {
        spans.push_back(span(after, row, first, last));
        first = 0;
      }
      if (first == 0) first = col;
      last = col;
    }
    if (first != 0) spans.push_back(span(after, row, first, last));
  }
  return spans;
}

json all_spans(const pc::CellMemory& screen) {
  json spans = json::array();
  for (int row = 1; row <= pc::SCREEN_ROWS; ++row)
    spans.push_back(span(screen, row, 1, pc::SCREEN_COLS));
  return spans;
}

pc::CellMemory blanked(pc::CellMemory screen, const std::vector<pc::Console::Area>& areas) {
  for (const pc::Console::Area& area : areas)
    for (int row = area.top; row <= area.bottom; ++row)
      for (int col = area.left; col <= area.right; ++col)
        if (pc::CellMemory::on_screen(col, row)) screen.ch(col, row) = ' ';
  return screen;
}

}  // namespace party
