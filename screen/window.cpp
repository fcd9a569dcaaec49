// Windows: the stack of shown windows, saving and restoring what they cover, and handing the
// console from window to window.
#include "screen/window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace screen {

// 2 on a colour display, 1 on a monochrome one; start_windows() sets it from the backend and
// start_menus() chooses its colours by it.
std::uint8_t CURDEVICE = 2;

// x1 to y2 bound the interior, counted from 1; a border stands one cell outside them. MAKEWIN
// fills in the look, while DISPWIN sets `shown`, `under` and `cursor`.
struct Window {
  int x1, y1, x2, y2;
  std::uint8_t topscan, botscan, fore, back, bortype, borfore, borback;
  bool has_title = false;
  std::string title{};
  std::uint8_t tfore = 0, tback = 0;
  bool shown = false;
  std::vector<std::uint8_t> under{};  // the cells the window covers, two bytes each
  pc::Cursor cursor{};                // where the console left the cursor in this window

  // A window of some other border type covers its interior alone and cannot take a title.
  bool bordered() const { return bortype == BORDER_SINGLE || bortype == BORDER_DOUBLE; }
  // The covered rectangle (border included), cut to the screen.
  int left() const { return std::max(1, x1 - (bordered() ? 1 : 0)); }
  // With a border and y1 = 1 this gives row 1, not 0: the border row beyond the screen is neither
  // saved nor put back.
  int top() const { return std::max(1, y1 - (bordered() ? 1 : 0)); }
  int right() const { return std::min(pc::SCREEN_COLS, x2 + (bordered() ? 1 : 0)); }
  int bottom() const { return std::min(pc::SCREEN_ROWS, y2 + (bordered() ? 1 : 0)); }
};

namespace {

// Owns the windows, each allocated on its own so that a WINDOWPTR stays valid as the vector
// changes.
std::vector<std::unique_ptr<Window>> made;
// Points into `made`, so a window has to leave this list before it is freed.
std::vector<Window*> shown;  // bottom first; the last one is current

// What the console was before the first window was shown.
struct ScreenState {
  pc::Cursor cursor;
  std::uint8_t colour = 0x07;
} bare_screen;

pc::Machine& pc() {
  return pc::machine();
}

bool is_made(const Window* win) {
  return win && std::any_of(made.begin(), made.end(), [&](auto& w) { return w.get() == win; });
}

// Goes row by row, the character before its attribute: 3 columns by 2 rows give 12 bytes.
// paste_cells walks the same way and needs cells copied from the same rectangle.
std::vector<std::uint8_t> copy_cells(const Window& w) {
  std::vector<std::uint8_t> cells;
  for (int row = w.top(); row <= w.bottom(); ++row)
    for (int col = w.left(); col <= w.right(); ++col) {
      cells.push_back(pc().screen().ch(col, row));
      cells.push_back(pc().screen().attr(col, row));
    }
  return cells;
}

void paste_cells(const Window& w, const std::vector<std::uint8_t>& cells) {
  std::size_t i = 0;
  for (int row = w.top(); row <= w.bottom(); ++row)
    for (int col = w.left(); col <= w.right(); ++col, i += 2)
      pc().screen().put(col, row, cells[i], cells[i + 1]);
}

void draw_border(const Window& w) {
  static constexpr std::uint8_t SINGLE[6] = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
  static constexpr std::uint8_t DOUBLE[6] = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
  const std::uint8_t* g = w.bortype == BORDER_DOUBLE ? DOUBLE : SINGLE;
  std::uint8_t attr = pc::attribute(w.borfore, w.borback);
  auto put = [&](int col, int row, std::uint8_t c) {
    // DISPWIN checks only the interior's corners, so a border can fall off the screen; those cells
    // are skipped.
    if (pc::CellMemory::on_screen(col, row)) pc().screen().put(col, row, c, attr);
  };
  int l = w.x1 - 1, t = w.y1 - 1, r = w.x2 + 1, b = w.y2 + 1;
  put(l, t, g[0]);
  put(r, t, g[1]);
  put(l, b, g[2]);
  put(r, b, g[3]);
  for (int col = w.x1; col <= w.x2; ++col) {
    put(col, t, g[4]);
    put(col, b, g[4]);
  }
  for (int row = w.y1; row <= w.y2; ++row) {
    put(l, row, g[5]);
    put(r, row, g[5]);
  }
  if (w.has_title && t >= 1) {
    int width = w.x2 - w.x1 + 1;
    int n = std::min(width, static_cast<int>(w.title.size()));
    // An odd space leaves the extra cell on the right: for x1 = 20, width 21 and 4 characters, the
    // title starts at 20 + 17 / 2 = 28. A title wider than the interior was cut to it above.
    int start = w.x1 + (width - n) / 2;
    // `put` holds `attr` by reference, so this assignment changes the colour it writes from here
    // on.
    attr = pc::attribute(w.tfore, w.tback);
    for (int i = 0; i < n; ++i) put(start + i, t, static_cast<std::uint8_t>(w.title[i]));
  }
}

void draw(const Window& w) {
  if (w.bordered()) draw_border(w);
  std::uint8_t attr = pc::attribute(w.fore, w.back);
  for (int row = w.y1; row <= w.y2; ++row)
    for (int col = w.x1; col <= w.x2; ++col) pc().screen().put(col, row, ' ', attr);
}

// Keeps the console's cursor with the window (or the bare screen) that is current now.
void record_current() {
  // Has to run before `shown` changes, while the console's cursor still belongs to the window on
  // top. The colour is kept for the bare screen only, since hand_console_to_top() makes a window's
  // colour from its fore and back.
  if (shown.empty()) {
    bare_screen.cursor = pc().cursor();
    bare_screen.colour = pc().console().colour();
  } else {
    shown.back()->cursor = pc().cursor();
  }
}

// Gives the console to the topmost shown window, or to the bare screen.
void hand_console_to_top() {
  pc::Console& console = pc().console();
  if (shown.empty()) {
    console.set_area(pc::Console::Area{});
    console.set_colour(bare_screen.colour);
    pc().cursor() = bare_screen.cursor;
    return;
  }
  Window& w = *shown.back();
  console.set_area({w.x1, w.y1, w.x2, w.y2});
  console.set_colour(pc::attribute(w.fore, w.back));
  pc().cursor() = w.cursor;
}

}  // namespace

void start_windows() {
  CURDEVICE = pc().backend().colour() ? 2 : 1;
  // Cleared before `made`, whose windows it points to. The cells on the screen are not repainted.
  shown.clear();
  made.clear();
  pc().console().set_area(pc::Console::Area{});
}

WINDOWPTR MAKEWIN(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                  std::uint8_t topscan, std::uint8_t botscan, std::uint8_t fore, std::uint8_t back,
                  std::uint8_t bortype, std::uint8_t borfore, std::uint8_t borback) {
  // Only the order of the corners is checked here; whether they lie on the screen is left to
  // DISPWIN.
  if (x1 > x2 || y1 > y2) return nullptr;
  made.push_back(std::make_unique<Window>(Window{.x1 = x1,
                                                 .y1 = y1,
                                                 .x2 = x2,
                                                 .y2 = y2,
                                                 .topscan = topscan,
                                                 .botscan = botscan,
                                                 .fore = fore,
                                                 .back = back,
                                                 .bortype = bortype,
                                                 .borfore = borfore,
                                                 .borback = borback}));
  return made.back().get();
}

bool TITLEWIN(WINDOWPTR win, std::string_view title, std::uint8_t tfore, std::uint8_t tback,
              std::uint8_t /*pos*/) {
  if (!is_made(win) || !win->bordered()) return false;
  // The title is only stored; draw_border writes it when DISPWIN shows the window, so one given
  // later does not appear on a window already shown.
  win->has_title = true;
  win->title = title;
  win->tfore = tfore;
  win->tback = tback;
  return true;
}

bool DISPWIN(WINDOWPTR win) {
  if (!is_made(win) || win->shown) return false;
  if (!pc::CellMemory::on_screen(win->x1, win->y1) || !pc::CellMemory::on_screen(win->x2, win->y2))
    return false;
  // The order matters from here: the old top window's cursor is recorded before the new one takes
  // the console, and the covered cells are copied before draw() overwrites them.
  record_current();
  win->under = copy_cells(*win);
  draw(*win);
  win->shown = true;
  // The cursor starts in the interior's top left corner, with the scan lines given to MAKEWIN.
  win->cursor = pc::Cursor{win->x1, win->y1, win->topscan, win->botscan};
  shown.push_back(win);
  hand_console_to_top();
  return true;
}

// Removes a window from any place in the stack. With A, B and C shown and B removed, C is lifted
// off with its contents kept, B's covered cells go back, and C is laid down again. A window never
// shown is just freed.
bool ZAPWIN(WINDOWPTR& win) {
  if (!is_made(win)) return false;
  if (win->shown) {
    record_current();
    auto at = std::find(shown.begin(), shown.end(), win);
    // Raise the window: take the windows above it off the screen, keeping what they show.
    std::vector<std::pair<Window*, std::vector<std::uint8_t>>> above;
    // Runs from the top down to just above `win`. Each `under` holds what the windows below
    // showed, so pasting in another order would bring back stale cells.
    for (auto it = shown.end(); it != at + 1;) {
      Window* w = *--it;
      above.emplace_back(w, copy_cells(*w));
      paste_cells(*w, w->under);
    }
    paste_cells(*win, win->under);
    shown.erase(at);
    // Put the others back as they were, bottom first, over what the removed one covered.
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
      // Saved anew, because the old copy may hold cells of the window just removed.
      it->first->under = copy_cells(*it->first);
      paste_cells(*it->first, it->second);
    }
    // If another window was on top, it gets back the cursor recorded at the start; if this one
    // was, the window below it becomes current.
    hand_console_to_top();
  }
  // Freed only now that `shown` no longer points to it; the comparison reads `win`, so it is set
  // to nil afterwards.
  std::erase_if(made, [&](auto& w) { return w.get() == win; });
  win = nullptr;
  return true;
}

void GOTOWIN(std::uint8_t x, std::uint8_t y) {
  pc().console().go_to(x, y);
}

void CLEARWIN(std::uint8_t fore, std::uint8_t back) {
  pc().console().fill(pc::attribute(fore, back));
}

}  // namespace screen
