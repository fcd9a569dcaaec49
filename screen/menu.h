// The menu kit: pop-up pick lists with a highlight bar, each in a window of the window kit.
//
// A menu is built over an array of item texts: item i stands on row i of the menu's interior from
// column 1, cut to the interior's width. An empty item leaves its row blank, and neither it nor an
// item of blanks only (pc::has_text) can be chosen: the bar passes over them;
// items below the interior's last row are neither shown nor selectable. An item's first non-blank
// character, when it is a letter or a digit, is its highlighted character: typing it moves the bar
// to the next item that has it, and Alt with it chooses the last item that has it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc/keys.h"
#include "pc/short_string.h"

namespace screen {

// Defaults that a menu takes when it is built.
struct MENUDEFS {
  std::uint8_t DBORTYPE, DBORFORE, DBORBACK;  // border type (window.h) and colours, title too
  std::uint8_t DWINFORE, DWINBACK;            // interior
  std::uint8_t DBARFORE, DBARBACK;            // the bar over the current item
  std::uint8_t DHIFORE, DHIBACK;              // the highlighted character
};
extern MENUDEFS MENUDEFAULTS;

using MENUSTRING = pc::ShortString<80>;
using KEYS = pc::Key;

struct Item {
  std::uint8_t ROW;  // the item's row in the interior, equal to its index in the item array
  std::string text;  // as shown: cut to the interior's width
  char hot;          // highlighted character, upper case; 0 when none
};
using ITEMPTR = const Item*;

struct Menu;
using MENUPTR = Menu*;

// Options of READMNU.
constexpr std::uint16_t MREMOVE_MNU = 1;        // take the menu off the screen on return
constexpr std::uint16_t MBEEP_UNKNOWN_MNU = 8;  // beep at a key the menu does not know

// Starts the menu unit: MENUDEFAULTS for the display (CURDEVICE must be set).
void start_menus();

// A menu with interior (left, top)-(right, bottom) whose item i is items[i - 1]; nil when
// left > right or top > bottom. The title (up to 30 characters) stands centred on the top border.
MENUPTR BUILDMNU(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                 std::string_view title, const MENUDEFS& defaults,
                 std::span<const MENUSTRING> items);
// Whether a menu built with that interior offers its item `row` (from 1) of `text` to choose: on
// one of the interior's rows, and with text as cut to its width.
bool offers(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
            std::size_t row, std::string_view text);

// Shows the menu's window with its items. False for nil or when the window cannot be shown.
bool DISPMNU(MENUPTR menu);

// Lets the user pick an item, showing the menu first if it is not shown: the bar starts on
// `start` (on the first selectable item when nil or not selectable); the cursor is hidden while
// the menu is on the screen. Up/Down move to the nearest selectable item, wrapping; Home/End
// to the first/last; Tab/Shift+Tab like Down/Up; Left, Right, PgUp, PgDn do nothing; Enter
// chooses; Esc gives up (nil); a highlighted character moves the bar, Alt with one chooses; any
// other key beeps with MBEEP_UNKNOWN_MNU. `key` receives the key that ended the reading. Returns
// nil at once when no item can be chosen or the menu cannot be shown.
ITEMPTR READMNU(MENUPTR menu, ITEMPTR start, std::uint16_t options, KEYS& key);

// Takes the menu off the screen if shown, frees it and sets `menu` to nil.
void ZAPMNU(MENUPTR& menu);

}  // namespace screen
