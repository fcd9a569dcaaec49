// Line input: the line editor behind every typed answer.
#include <vector>

#include "pc/console.h"
#include "pc/machine.h"

namespace pc {
namespace {
// Where an echoed character stands, and how far the area had scrolled when it was written.
struct Echo {
  int col, row;
  long scrolls;
};
}  // namespace

std::string Console::read_line(const Where& where) {
  std::string line;
  std::vector<Echo> echoes;
  Cursor& cursor = machine_.cursor();
  auto rub_out = [&] {
    Echo e = echoes.back();
    echoes.pop_back();
    line.pop_back();
    int row = e.row - static_cast<int>(scrolls_ - e.scrolls);
    if (row < area_.top) return;  // scrolled out of the area; nothing left to rub out
    cursor.col = e.col;
    cursor.row = row;
    machine_.screen().put(e.col, row, ' ', colour_);
  };
  for (;;) {
    Key key = read_key(where);
    if (key == keys::ENTER) break;
    if (key == keys::BACKSPACE) {
      if (!line.empty()) rub_out();
    } else if (key == keys::ESC) {
      while (!line.empty()) rub_out();
    } else if (key.is_plain() && key.character() >= 32 && key.character() != 127 &&
               static_cast<int>(line.size()) < MAX_LINE) {
      echoes.push_back({cursor.col, cursor.row, scrolls_});
      line.push_back(static_cast<char>(key.character()));
      put(key.character());
    }
  }
  line_end();
  return line;
}

char Console::read_char(const Where& where) {
  std::string line = read_line(where);
  return line.empty() ? '\r' : line.front();
}

}  // namespace pc
