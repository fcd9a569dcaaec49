// Where the game's windows and menus stand on the 80 x 25 screen. Each rectangle is an interior:
// columns left..right and rows top..bottom, 1-based; a border lies one cell outside it. The
// rectangles that grow with the number of players or of definitions are functions of that number.
// The game's procedures and the tests that read their screens both take the places from here.
#pragma once

#include <cstdint>

#include "screen/window.h"

namespace game::layout {

struct Rect {
  int left, top, right, bottom;
};

// The title screen's version text.
constexpr int VERSION_COLUMN = 50, VERSION_ROW = 24;

// The setup: the number of players asked in one row, then a row for each name and one for the
// score needed to win.
constexpr Rect NUMBER_WINDOW{20, 10, 50, 10};
constexpr Rect names_window(int players) {
  return {20, 10, 60, players + 10};
}

// Word selection: the chooser's turn, the word menu of `items` candidates with the two fixed
// items below them, and the window of a word of one's own.
constexpr Rect TURN_WINDOW{5, 3, 60, 20};
constexpr Rect word_menu(int items) {
  return {25, 10, 50, 10 + items + 1};
}
constexpr Rect NEW_WORD_WINDOW{10, 10, 70, 15};
// The notice that the word file has no more words to play.
constexpr Rect NO_WORDS_WINDOW{15, 11, 65, 13};

// Definition gathering: the chooser's rewording, then each other player's invention.
constexpr Rect REPHRASING_WINDOW{4, 10, 76, 13};
constexpr Rect INVENTION_WINDOW{4, 10, 76, 11};

// Voting: the menu of `slots` definitions; above it, without a border, the voter's window, from
// one column left of the menu to one right of it, in the three rows over the menu's border.
constexpr Rect voting_menu(int slots) {
  return {2, 10, 72, 9 + slots};
}
constexpr Rect voter_window(const Rect& menu) {
  return {menu.left - 1, menu.top - 3, menu.right + 1, menu.top - 1};
}
constexpr Rect results_window(int players) {
  return {5, 4, 78, players + 10};
}

// The score table, and below it the winner window.
constexpr Rect score_window(int players) {
  return {5, 2, 75, players + 7};
}
constexpr Rect winner_window(int players) {
  return {30, players + 10, 50, players + 13};
}

// A game window over `r`; every one has the underline cursor, scan lines 6 and 7.
inline screen::WINDOWPTR make_window(const Rect& r, std::uint8_t fore, std::uint8_t back,
                                     std::uint8_t bortype, std::uint8_t borfore,
                                     std::uint8_t borback) {
  auto byte = [](int n) { return static_cast<std::uint8_t>(n); };
  return screen::MAKEWIN(byte(r.left), byte(r.top), byte(r.right), byte(r.bottom), 6, 7, fore, back,
                         bortype, borfore, borback);
}

}  // namespace game::layout
