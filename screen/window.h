// The window kit: bordered pop-up text windows over the PC's text screen.
//
// A window is a rectangle of the screen (its interior, columns x1..x2 and rows y1..y2, 1-based)
// with an optional border one cell outside it and an optional title on the top border. Making a
// window draws nothing. Showing it saves the cells it covers, draws it, and makes it the current
// window: the console (pc/console.h) then writes into its interior, in its colours, with
// its cursor shape, starting at the interior's top-left cell. Removing it puts the saved cells
// back and hands the console to the next lower shown window, as that window left it, or, when
// none is left, to the whole screen with the cursor, cursor shape and console colour that were in
// force when the first window was shown.
//
// Handles are checked: nil, or a handle that names no made window, is harmless, gives false and
// changes nothing. Running out of memory stops the program with runtime error 203.
#pragma once

#include <cstdint>
#include <string_view>

namespace screen {

struct Window;
using WINDOWPTR = Window*;

// The display: 1 a monochrome text display, 2 a colour one. Set by start_windows().
extern std::uint8_t CURDEVICE;

// Border types.
constexpr std::uint8_t BORDER_SINGLE = 0;   // ┌─┐ │ └─┘
constexpr std::uint8_t BORDER_DOUBLE = 15;  // ╔═╗ ║ ╚═╝
constexpr std::uint8_t BORDER_NONE = 255;   // any other value draws no border either

// Starts the window unit on the running machine: CURDEVICE from the display, no window made or
// shown, the console area the whole screen.
void start_windows();

// A window with interior (x1, y1)-(x2, y2); nil when x1 > x2 or y1 > y2.
WINDOWPTR MAKEWIN(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                  std::uint8_t topscan, std::uint8_t botscan, std::uint8_t fore, std::uint8_t back,
                  std::uint8_t bortype, std::uint8_t borfore, std::uint8_t borback);

// Sets the title that DISPWIN draws on the top border, centred over the interior and cut to its
// width, in (tfore, tback); pos 0 is the top centre, the one position there is. False for a
// window without a border.
bool TITLEWIN(WINDOWPTR win, std::string_view title, std::uint8_t tfore, std::uint8_t tback,
              std::uint8_t pos);

// Shows a made window on top of all others and makes it current. False when the window is
// already shown or its interior does not lie within the screen (a border off the screen is cut).
bool DISPWIN(WINDOWPTR win);

// Removes a window: a shown one is first raised above any window covering it, then taken off the
// screen. The window is freed and `win` set to nil.
bool ZAPWIN(WINDOWPTR& win);

// Cursor to column x, row y of the current window's interior (of the screen when none is shown);
// a position outside it is ignored.
void GOTOWIN(std::uint8_t x, std::uint8_t y);

// Blanks the current window's interior (the screen when none is shown) in (fore, back); cursor
// and console colour stay.
void CLEARWIN(std::uint8_t fore, std::uint8_t back);

}  // namespace screen
