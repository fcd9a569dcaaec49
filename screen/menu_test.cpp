// Menus: the layout and colours of a shown menu, every key of the reading, and the edge cases of
// items and handles.
#include "screen/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "screen/window.h"
#include "test_support/screen_text.h"
#include "test_support/scripted_backend.h"

namespace screen {
namespace {

using namespace test_support;

using pc::attribute;
using pc::Key;
namespace k = pc::keys;

Key plain(char c) {
  return Key::plain(static_cast<std::uint8_t>(c));
}

// Boots the machine on a backend that plays queued keys and counts beeps. `keys` is declared
// before `pc` because members are initialised in that order and pc::boot takes it.
class MenuTest : public ::testing::Test {
 protected:
  test_support::ScriptedBackend keys;
  pc::Machine& pc = pc::boot(keys);
  void SetUp() override {
    // Windows start first: start_menus() picks its colours by the CURDEVICE set here.
    start_windows();
    start_menus();
  }
  // The interior is columns 20 to 40 from row 10 down. Without `rows` each item gets a row, so six
  // items end at row 15; fewer rows than items leaves the last ones outside.
  MENUPTR build(std::vector<MENUSTRING> items, int rows = 0) {
    items_ = std::move(items);
    int bottom = 10 + (rows ? rows : static_cast<int>(items_.size())) - 1;
    return BUILDMNU(20, 10, 40, static_cast<std::uint8_t>(bottom), "Pick", MENUDEFAULTS, items_);
  }
  // The row chosen by reading with `typed`, 0 for none.
  int read(MENUPTR menu, const std::vector<Key>& typed,
           std::uint16_t options = MREMOVE_MNU | MBEEP_UNKNOWN_MNU) {
    // READMNU reads until a key ends it, so the whole script is queued beforehand and, for a menu
    // with something to choose, must contain Enter, Esc or a matching Alt key.
    for (Key key : typed) keys.press(key);
    KEYS last;
    ITEMPTR item = READMNU(menu, nullptr, options, last);
    return item ? item->ROW : 0;
  }
  std::vector<MENUSTRING> items_;
};

// Each case builds a new menu, so the bar starts on "Apple". In "letter again cycles" the first A
// goes on to "Avocado" in row 5 and the second wraps round to row 1.
TEST_F(MenuTest, KeysOfTheReading) {
  struct Case {
    const char* name;
    std::vector<Key> typed;
    int row;
    int beeps;
  };
  // Items: 1 "Apple", 2 "banana", 3 "" (blank, not selectable), 4 "  cherry", 5 "Avocado", 6 "7 up"
  const Case cases[] = {
      {"enter takes the first", {k::ENTER}, 1, 0},
      {"down", {k::DOWN, k::ENTER}, 2, 0},
      {"down skips the blank row", {k::DOWN, k::DOWN, k::ENTER}, 4, 0},
      {"up wraps to the last", {k::UP, k::ENTER}, 6, 0},
      {"down wraps to the first", {k::END, k::DOWN, k::ENTER}, 1, 0},
      {"home and end", {k::END, k::ENTER}, 6, 0},
      {"home", {k::DOWN, k::HOME, k::ENTER}, 1, 0},
      {"tab and shift tab", {k::TAB, k::TAB, k::SHIFT_TAB, k::ENTER}, 2, 0},
      {"keys that do nothing", {k::LEFT, k::RIGHT, k::PGUP, k::PGDN, k::ENTER}, 1, 0},
      {"esc gives up", {k::DOWN, k::ESC}, 0, 0},
      {"letter moves without choosing", {plain('c'), k::ENTER}, 4, 0},
      {"letter either case, cyclic", {plain('a'), k::ENTER}, 5, 0},
      {"letter again cycles", {plain('A'), plain('a'), k::ENTER}, 1, 0},
      {"digit", {plain('7'), k::ENTER}, 6, 0},
      {"alt chooses the last having it", {*pc::alt_key('a')}, 5, 0},
      {"alt digit", {*pc::alt_key('7')}, 6, 0},
      {"unknown keys beep", {plain('z'), k::F1, *pc::alt_key('q'), k::ENTER}, 1, 3},
  };
  for (const Case& c : cases) {
    MENUPTR menu = build({"Apple", "banana", "", "  cherry", "Avocado", "7 up"});
    // The backend's count runs on through the cases, so each one checks the difference.
    int beeps = keys.beeps();
    EXPECT_EQ(read(menu, c.typed), c.row) << c.name;
    EXPECT_EQ(keys.beeps() - beeps, c.beeps) << c.name;
    // Catches a reading that ended too early, such as a letter that chose its item instead of
    // moving the bar.
    EXPECT_EQ(keys.keys_left(), 0u) << c.name;
    ZAPMNU(menu);
  }
}

// Four rows for five items leave "hidden" out. The title shows the centring: 21 columns less 4 for
// "Pick" leave 17, so 8 border cells stand before it and 9 after.
TEST_F(MenuTest, ShowsItemsWithHighlightAndBar) {
  const std::string before = test_support::screen_picture(pc.screen());
  MENUPTR menu = build({"Apple", "  berry", "", "a very long item that is cut", "hidden"}, 4);
  // Down puts the bar on "  berry", and Esc ends the reading without redrawing the row, so the bar
  // can still be examined.
  keys.press(k::DOWN);
  keys.press(k::ESC);
  KEYS last;
  EXPECT_EQ(READMNU(menu, nullptr, MBEEP_UNKNOWN_MNU, last), nullptr);
  EXPECT_EQ(last, k::ESC);
  std::string shown;
  // One cell more than the interior on each side, to take in the border.
  for (int row = 9; row <= 14; ++row)
    shown += test_support::row_text(pc.screen(), row, 19, 41) + "\n";
  EXPECT_EQ(shown,
            "┌────────Pick─────────┐\n"
            "│Apple                │\n"
            "│  berry              │\n"
            "│                     │\n"
            "│a very long item that│\n"
            "└─────────────────────┘\n");
  EXPECT_EQ(pc.screen().attr(20, 10), attribute(15, 1));  // highlighted A
  EXPECT_EQ(pc.screen().attr(21, 10), attribute(14, 1));
  EXPECT_EQ(pc.screen().attr(22, 11), attribute(15, 4));  // the bar stayed on berry
  EXPECT_EQ(pc.screen().attr(27, 11), attribute(14, 1));  // past the text: not the bar
  EXPECT_FALSE(pc.cursor().visible());
  ZAPMNU(menu);  // without the remove option the menu stays until it is freed
  EXPECT_EQ(menu, nullptr);
  EXPECT_EQ(test_support::screen_picture(pc.screen()), before);
  EXPECT_TRUE(pc.cursor().visible());
}

TEST_F(MenuTest, RemoveOptionTakesTheMenuOffOnReturn) {
  const std::string before = test_support::screen_picture(pc.screen());
  MENUPTR menu = build({"one", "two"});
  EXPECT_EQ(read(menu, {k::ENTER}), 1);
  // Compared before ZAPMNU, so that only READMNU can have restored the screen.
  EXPECT_EQ(test_support::screen_picture(pc.screen()), before);
  ZAPMNU(menu);
}

TEST_F(MenuTest, WithoutTheBeepOptionUnknownKeysAreSilent) {
  MENUPTR menu = build({"one", "two"});
  EXPECT_EQ(read(menu, {plain('x'), k::F1, k::ENTER}, MREMOVE_MNU), 1);
  EXPECT_EQ(keys.beeps(), 0);
  ZAPMNU(menu);
}

// A row of blanks stands in the menu as a row, but the bar passes over it as over an empty one.
TEST_F(MenuTest, RowsOfBlanksCannotBeChosen) {
  // Rows 1 and 3 hold only blanks, so the bar starts on row 2 in each reading; Up twice goes to
  // row 4 and back to row 2.
  MENUPTR menu = build({"   ", "two", " ", "four"});
  EXPECT_EQ(read(menu, {k::ENTER}), 2);
  EXPECT_EQ(read(menu, {k::DOWN, k::ENTER}), 4);
  EXPECT_EQ(read(menu, {k::UP, k::UP, k::ENTER}), 2);
  ZAPMNU(menu);
}

TEST_F(MenuTest, ItemsBelowTheLastRowCannotBeChosen) {
  MENUPTR menu = build({"one", "two", "three"}, 2);
  EXPECT_EQ(read(menu, {k::END, k::ENTER}), 2);
  // The first t moves to "two". The second finds no other t among the two items kept and stays
  // there; had "three" been kept, it would give 3.
  EXPECT_EQ(read(menu, {plain('t'), plain('t'), k::ENTER}), 2);
  ZAPMNU(menu);
}

// What offers() says of an item is what the bar of the menu built with it does: text that starts
// past the interior's width is blank there, and an item below its last row is not there at all.
TEST_F(MenuTest, OffersSaysWhichItemsTheBarTakes) {
  items_ = {"ab", "     xyz", "three"};
  MENUPTR menu = BUILDMNU(20, 10, 24, 11, "Pick", MENUDEFAULTS, items_);
  EXPECT_EQ(read(menu, {k::END, k::ENTER}), 1);
  EXPECT_EQ(read(menu, {k::DOWN, k::ENTER}), 1);
  ZAPMNU(menu);
  const struct {
    std::size_t row;
    const char* text;
    bool offered;
  } cases[] = {{1, "ab", true},     {2, "     xyz", false}, {2, "    xyz", true},
               {3, "three", false}, {0, "ab", false},       {1, "   ", false}};
  for (const auto& c : cases)
    EXPECT_EQ(offers(20, 10, 24, 11, c.row, c.text), c.offered) << c.row << " " << c.text;
}

TEST_F(MenuTest, NothingToChooseAndBadHandles) {
  MENUPTR empty = build({"", ""});
  // No key is queued: READMNU has to return before it reads one.
  EXPECT_EQ(read(empty, {}), 0);
  ZAPMNU(empty);
  EXPECT_EQ(BUILDMNU(40, 10, 20, 12, "x", MENUDEFAULTS, items_), nullptr);
  EXPECT_EQ(BUILDMNU(20, 12, 40, 10, "x", MENUDEFAULTS, items_), nullptr);
  MENUPTR nil = nullptr;
  KEYS last;
  EXPECT_FALSE(DISPMNU(nil));
  EXPECT_EQ(READMNU(nil, nullptr, 9, last), nullptr);
  ZAPMNU(nil);
  // BUILDMNU checks only the order of the corners, so this menu is built; its far corner at column
  // 85, row 26 is off the screen, and DISPWIN refuses it.
  MENUPTR off = BUILDMNU(70, 24, 85, 26, "x", MENUDEFAULTS, items_);
  EXPECT_FALSE(DISPMNU(off));
  ZAPMNU(off);
}

// A monochrome display has only grey on black: the bar is reversed, the highlighted character
// bright.
TEST_F(MenuTest, AMonochromeDisplayShowsTheMenuInGreys) {
  test_support::ScriptedBackend mono(false);
  pc::boot(mono);
  // Both units start again on the new backend, so that CURDEVICE becomes 1 and the menu colours
  // follow it.
  start_windows();
  start_menus();
  MENUPTR menu = build({"Apple", "berry"});
  mono.press(k::ESC);
  KEYS last;
  READMNU(menu, nullptr, MBEEP_UNKNOWN_MNU, last);        // left shown, the bar on the first item
  EXPECT_EQ(pc.screen().attr(21, 10), attribute(0, 7));   // the bar
  EXPECT_EQ(pc.screen().attr(20, 11), attribute(15, 0));  // highlighted b
  EXPECT_EQ(pc.screen().attr(21, 11), attribute(7, 0));
  ZAPMNU(menu);
}

}  // namespace
}  // namespace screen
