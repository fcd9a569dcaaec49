// Menus: building the item rows, drawing them with the bar, and reading the keys.
#include "screen/menu.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "pc/cp437.h"
#include "pc/machine.h"
#include "screen/window.h"

namespace screen {

// Runs pop-up pick lists, from item texts to a chosen row. A built menu is kept in one list that
// owns it, and callers hold a plain pointer that is looked up there before showing, reading or
// freeing. Building cuts the texts to the interior and notes each row's typed character; showing
// makes the window and draws the rows; reading moves the bar until a key ends it. The unit must be
// started before menus are built with its default colours, and a chosen item points into its menu,
// so it lasts only until that menu is freed.
MENUDEFS MENUDEFAULTS{};

struct Menu {
  int left, top, right, bottom;
  std::string title;
  MENUDEFS defs;
  std::vector<Item> items;  // the items that stand inside the interior, in row order
  WINDOWPTR win = nullptr;  // while shown
};

namespace {

constexpr std::uint8_t CURSOR_OFF = pc::Cursor::HIDDEN;
constexpr std::size_t TITLE_MAX = 30;

// Holds each menu through its own pointer, so the addresses given out as handles stay the same
// when the vector grows.
std::vector<std::unique_ptr<Menu>> built;

// Compares addresses only and never reads through `menu`.
bool is_built(const Menu* menu) {
  return menu && std::any_of(built.begin(), built.end(), [&](auto& m) { return m.get() == menu; });
}

bool letter_or_digit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

char highlighted(const std::string& text) {
  std::size_t at = text.find_first_not_of(' ');
  return at != std::string::npos && letter_or_digit(text[at]) ? upper(text[at]) : '\0';
}

// A row of blanks (a voting menu's empty slot) shows as a row but holds nothing to choose.
bool selectable(const Item& item) {
  return pc::has_text(item.text);
}

// An item's text as the interior from column `left` to `right` shows it.
std::string_view as_shown(std::string_view text, std::uint8_t left, std::uint8_t right) {
  return text.substr(0, std::size_t{right} - left + 1);
}

void draw_item(const Menu& m, const Item& item, bool under_bar) {
  pc::CellMemory& screen = pc::machine().screen();
  const MENUDEFS& d = m.defs;
  int row = m.top + item.ROW - 1;
  std::uint8_t plain = pc::attribute(d.DWINFORE, d.DWINBACK);
  std::uint8_t bar = pc::attribute(d.DBARFORE, d.DBARBACK);
  // Without a highlighted character this is npos, which no index below the text's length can
  // equal.
  std::size_t hot_at = item.hot ? item.text.find_first_not_of(' ') : std::string::npos;
  for (int col = m.left; col <= m.right; ++col) {
    std::size_t i = static_cast<std::size_t>(col - m.left);
    // The rest of the row stays plain even under the bar: "  berry" from column 20 has its bar on
    // columns 20 to 26 only.
    if (i >= item.text.size()) {
      screen.put(col, row, ' ', plain);
      continue;
    }
    std::uint8_t attr = under_bar ? bar : i == hot_at ? pc::attribute(d.DHIFORE, d.DHIBACK) : plain;
    screen.put(col, row, static_cast<std::uint8_t>(item.text[i]), attr);
  }
}

// The next selectable item from `from` in steps of `step` (+1 or -1), wrapping.
std::size_t step_to(const Menu& m, std::size_t from, int step) {
  std::size_t n = m.items.size();
  std::size_t i = from;
  // Adding n first keeps the step back from going below zero: with 6 items, 0 becomes (0 + 6 - 1)
  // % 6 = 5. Coming round to `from` ends the loop, so a sole selectable item keeps the bar.
  do i = (i + n + step) % n;
  while (!selectable(m.items[i]) && i != from);
  return i;
}

std::size_t first_selectable(const Menu& m) {
  return static_cast<std::size_t>(std::find_if(m.items.begin(), m.items.end(), selectable) -
                                  m.items.begin());
}

// base() of the reverse iterator stands one past the item found, hence the - 1. At least one item
// must be selectable, which READMNU checks first.
std::size_t last_selectable(const Menu& m) {
  return static_cast<std::size_t>(
      std::find_if(m.items.rbegin(), m.items.rend(), selectable).base() - m.items.begin() - 1);
}

void take_off_screen(Menu& m) {
  if (m.win) ZAPWIN(m.win);
}

}  // namespace

void start_menus() {
  if (CURDEVICE == 1)
    MENUDEFAULTS = {BORDER_SINGLE, 7, 0, 7, 0, 0, 7, 15, 0};
  else
    MENUDEFAULTS = {BORDER_SINGLE, 14, 1, 14, 1, 15, 4, 15, 1};
  built.clear();
}

MENUPTR BUILDMNU(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                 std::string_view title, const MENUDEFS& defaults,
                 std::span<const MENUSTRING> items) {
  if (left > right || top > bottom) return nullptr;
  auto menu = std::make_unique<Menu>(
      Menu{left, top, right, bottom, std::string(title.substr(0, TITLE_MAX)), defaults, {}});
  // Both ends count: rows 10 to 13 make 4, and a fifth item is dropped.
  std::size_t rows = std::size_t{bottom} - top + 1;
  for (std::size_t i = 0; i < items.size() && i < rows; ++i) {
    std::string text(as_shown(items[i].str(), left, right));
    // Blank items are stored too, so an item's index is always ROW - 1. The character is sought in
    // the cut text, so one past the right edge is never highlighted.
    menu->items.push_back(Item{static_cast<std::uint8_t>(i + 1), text, highlighted(text)});
  }
  built.push_back(std::move(menu));
  return built.back().get();
}

bool offers(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
            std::size_t row, std::string_view text) {
  return row >= 1 && top <= bottom && row <= std::size_t{bottom} - top + 1 &&
         pc::has_text(as_shown(text, left, right));
}

bool DISPMNU(MENUPTR menu) {
  if (!is_built(menu)) return false;
  // A menu already shown is not redrawn.
  if (menu->win) return true;
  const MENUDEFS& d = menu->defs;
  menu->win = MAKEWIN(menu->left, menu->top, menu->right, menu->bottom, CURSOR_OFF, 0, d.DWINFORE,
                      d.DWINBACK, d.DBORTYPE, d.DBORFORE, d.DBORBACK);
  TITLEWIN(menu->win, menu->title, d.DBORFORE, d.DBORBACK, 0);
  if (!DISPWIN(menu->win)) {
    ZAPWIN(menu->win);
    return false;
  }
  for (const Item& item : menu->items) draw_item(*menu, item, false);
  return true;
}

ITEMPTR READMNU(MENUPTR menu, ITEMPTR start, std::uint16_t options, KEYS& key) {
  if (!DISPMNU(menu)) return nullptr;
  Menu& m = *menu;
  ITEMPTR chosen = nullptr;
  // The bar needs a row to stand on, so this comes before any search for one. `key` is left as it
  // was.
  if (std::none_of(m.items.begin(), m.items.end(), selectable)) {
    if (options & MREMOVE_MNU) take_off_screen(m);
    return nullptr;
  }
  std::size_t bar = first_selectable(m);
  // `start` is matched by address, so an item of another menu leaves the bar on the first
  // selectable one.
  for (std::size_t i = 0; i < m.items.size(); ++i)
    if (&m.items[i] == start && selectable(m.items[i])) bar = i;
  for (bool reading = true; reading;) {
    draw_item(m, m.items[bar], true);
    key = pc::machine().console().read_key();
    std::size_t was = bar;
    std::optional<char> alt = pc::alt_char(key);
    if (key == pc::keys::UP || key == pc::keys::SHIFT_TAB) {
      bar = step_to(m, bar, -1);
    } else if (key == pc::keys::DOWN || key == pc::keys::TAB) {
      bar = step_to(m, bar, +1);
    } else if (key == pc::keys::HOME) {
      bar = first_selectable(m);
    } else if (key == pc::keys::END) {
      bar = last_selectable(m);
    } else if (key == pc::keys::LEFT || key == pc::keys::RIGHT || key == pc::keys::PGUP ||
               key == pc::keys::PGDN) {
    } else if (key == pc::keys::ENTER) {
      chosen = &m.items[bar];
      reading = false;
    } else if (key == pc::keys::ESC) {
      reading = false;
    } else {
      // A key without a character gives '\0', which skips the search; otherwise it would match
      // items that have no highlighted character.
      char wanted = alt ? *alt : key.is_plain() ? upper(static_cast<char>(key.character())) : '\0';
      bool found = false;
      // For a plain key the bar's own item comes last, at k = n, so a sole match counts as found
      // and does not beep. With 6 items and the bar on index 0, the order is 1, 2, 3, 4, 5, 0.
      for (std::size_t k = 1; wanted && k <= m.items.size(); ++k) {
        // Alt looks for the last item with the character, a plain key for the next one after the
        // bar.
        std::size_t i = alt ? m.items.size() - k : (bar + k) % m.items.size();
        if (m.items[i].hot == wanted && selectable(m.items[i])) {
          bar = i;
          found = true;
          break;
        }
      }
      if (found && alt) {
        chosen = &m.items[bar];
        reading = false;
      } else if (!found && (options & MBEEP_UNKNOWN_MNU)) {
        pc::machine().beep();
      }
    }
    if (bar != was) draw_item(m, m.items[was], false);
  }
  // An Alt choice leaves the loop before the bar is drawn on its new row, so it is drawn here for
  // a menu that stays shown.
  if (chosen) draw_item(m, *chosen, true);
  if (options & MREMOVE_MNU) take_off_screen(m);
  return chosen;
}

void ZAPMNU(MENUPTR& menu) {
  if (!is_built(menu)) return;
  take_off_screen(*menu);
  // The comparison reads `menu` itself, so it may be set to null only after the erase.
  std::erase_if(built, [&](auto& m) { return m.get() == menu; });
  menu = nullptr;
}

}  // namespace screen
