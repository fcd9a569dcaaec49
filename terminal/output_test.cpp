// The terminal writer's bytes for changes of picture, on a fixed xterm-like description, and the
// palette's cells that it draws.
#include "terminal/output.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "terminal/palette.h"
#include "terminal/restore.h"

namespace terminal {
namespace {

// This description is deliberately narrow: el, ech, rep, cub, cr and cud1 stay empty and bce stays
// false. With those strings empty, erase_to_end(), erase_run() and repeat_run() return false, so
// changes come out cell by cell. A test that needs more adds it to its own copy.
TerminalCapabilities xterm_like() {
  TerminalCapabilities c;
  // %i makes both parameters 1-based, so row 1, column 2 goes out as \e[2;3H. cuf below has no %i
  // because it takes a distance, not a position.
  c.cup = "\x1b[%i%p1%d;%p2%dH";
  c.hpa = "\x1b[%i%p1%dG";
  c.vpa = "\x1b[%i%p1%dd";
  c.cuf = "\x1b[%p1%dC";
  c.cuf1 = "\x1b[C";
  c.clear = "\x1b[H\x1b[2J";
  c.sgr0 = "\x1b[m";
  c.bold = "\x1b[1m";
  c.blink = "\x1b[5m";
  c.rev = "\x1b[7m";
  // Three forms by number: below 8 it is 3n, from 8 to 15 it is 9 and n-8, above that 38;5;n. So 3
  // gives \e[33m, 11 gives \e[93m and 231 gives \e[38;5;231m. setab follows the same pattern with
  // 4, 10 and 48.
  c.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  c.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  c.op = "\x1b[39;49m";
  c.smacs = "\x1b(0";
  c.rmacs = "\x1b(B";
  c.civis = "\x1b[?25l";
  c.cnorm = "\x1b[?25h";
  c.smam = "\x1b[?7h";
  c.rmam = "\x1b[?7l";
  // With am set, draw_cell() switches the margins off around the bottom-right cell, since rmam and
  // smam are there. xenl is what would let it write that cell without them.
  c.am = c.xenl = c.msgr = true;
  return c;
}

// The screen has 30 cells, so a case must change more than 15 before most_cells_change() picks a
// clear. Cases that put a few cells, or one row, stay below that and exercise the row-by-row path.
constexpr int ROWS = 3, COLS = 10;

// line_drawing comes last with a default, so that most cases can leave it out of their braces.
struct Put {
  int row, col;
  std::string text;
  TextStyle style;
  bool line_drawing = false;
};

// The row and column of `put` are not used here; the caller passes them to put(). The text must be
// one character of at most four bytes: copy() stops at the array's size, but length takes the
// whole size of the string.
TerminalCell cell_of(const Put& put) {
  TerminalCell cell;
  // operator== compares the whole array, not just the first `length` bytes, so the unused bytes
  // have to be zero in every cell built here.
  cell.text = {};
  put.text.copy(cell.text.data(), cell.text.size());
  cell.length = static_cast<std::uint8_t>(put.text.size());
  cell.style = put.style;
  cell.line_drawing = put.line_drawing;
  return cell;
}

// Escapes shown readably when a comparison fails.
std::string readable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) out += c == '\x1b' ? std::string("\\e") : std::string(1, c);
  return out;
}

// The bytes that bring a cleared terminal showing `before` to showing `after` as well.
std::string change(const TerminalCapabilities& caps, const std::vector<Put>& before,
                   const std::vector<Put>& after) {
  // Each call starts with a new writer, so no case sees the cursor, style or picture another one
  // left.
  TerminalOutput out(caps);
  out.restart(ROWS, COLS);
  for (const Put& p : before) out.put(p.row, p.col, cell_of(p));
  // Draws `before` into the shadow and drops its bytes, along with the reset and clear of
  // restart(). The cursor and style stay as `before` left them, and the expected strings depend on
  // that: after "a" at (0, 0) the cursor is at column 1, so "b" there needs no move.
  out.sent();
  for (const Put& p : after) out.put(p.row, p.col, cell_of(p));
  return out.bytes();
}

const TextStyle PLAIN;
// The fields are the foreground, then the background. The styles below differ from this one in a
// single field each, so a case can change the text colour, the background or bold alone.
const TextStyle WHITE_ON_BLUE{231, 19};
const TextStyle YELLOW_ON_BLUE{227, 19};
const TextStyle WHITE_ON_RED{231, 124};
const TextStyle BOLD_WHITE_ON_BLUE{231, 19, true};

struct ChangeCase {
  const char* name;
  std::vector<Put> before, after;
  std::string expected;
};

TEST(TerminalOutputTest, SendsOnlyTheShortestChange) {
  // Where two ways lead to a cell, the expected bytes are the shorter. From column 1 to column 9,
  // \e[8C is four bytes and \e[10G five. In the "xbz" case, writing "b" again costs one byte where
  // \e[C costs three. Bold has no sequence here that ends it alone, so sgr0 does it and the
  // colours, lost with it, are set again.
  const ChangeCase cases[] = {
      {"an unchanged cell sends nothing",
       {{0, 0, "a", WHITE_ON_BLUE}},
       {{0, 0, "a", WHITE_ON_BLUE}},
       ""},
      {"a first cell elsewhere: cup, and both colours in one sequence",
       {},
       {{1, 2, "a", WHITE_ON_BLUE}},
       "\x1b[2;3H\x1b[38;5;231;48;5;19ma"},
      {"adjacent cells need no move",
       {},
       {{0, 0, "a", WHITE_ON_BLUE}, {0, 1, "b", WHITE_ON_BLUE}},
       "\x1b[38;5;231;48;5;19mab"},
      {"only the text colour changes",
       {{0, 0, "a", WHITE_ON_BLUE}},
       {{0, 1, "b", YELLOW_ON_BLUE}},
       "\x1b[38;5;227mb"},
      {"only the background changes",
       {{0, 0, "a", WHITE_ON_BLUE}},
       {{0, 1, "b", WHITE_ON_RED}},
       "\x1b[48;5;124mb"},
      {"back to the terminal's colours",
       {{0, 0, "a", WHITE_ON_BLUE}},
       {{0, 1, "b", PLAIN}},
       "\x1b[39;49mb"},
      {"back along the row: hpa", {{0, 5, "a", PLAIN}}, {{0, 1, "b", PLAIN}}, "\x1b[2Gb"},
      {"forward along the row: the shorter of hpa and cuf",
       {{0, 0, "a", PLAIN}},
       {{0, 9, "b", PLAIN}},
       "\x1b[8Cb"},
      {"cells shown in the current state are written again instead of a move",
       {{0, 0, "a", PLAIN}, {0, 1, "b", PLAIN}, {0, 2, "c", PLAIN}},
       {{0, 0, "x", PLAIN}, {0, 2, "z", PLAIN}},
       "\x1b[1Gxbz"},
      {"cells in another style are moved over",
       {{0, 1, "b", WHITE_ON_BLUE}},
       {{0, 0, "x", PLAIN}, {0, 2, "z", PLAIN}},
       "\x1b[1G\x1b[39;49mx\x1b[Cz"},
      {"down the same column: vpa", {{0, 0, "a", PLAIN}}, {{2, 1, "b", PLAIN}}, "\x1b[3db"},
      {"to another row and column: cup", {{0, 0, "a", PLAIN}}, {{2, 0, "b", PLAIN}}, "\x1b[3;1Hb"},
      {"bold on: only bold",
       {{0, 0, "a", WHITE_ON_BLUE}},
       {{0, 1, "b", BOLD_WHITE_ON_BLUE}},
       "\x1b[1mb"},
      {"bold off: a reset, then the colours again",
       {{0, 0, "a", BOLD_WHITE_ON_BLUE}},
       {{0, 1, "b", WHITE_ON_BLUE}},
       "\x1b[0;38;5;231;48;5;19mb"},
      {"blink and reverse", {}, {{0, 0, "a", TextStyle{-1, -1, false, true, true}}}, "\x1b[5;7ma"},
      {"line drawing switches the character set on and off again",
       {},
       {{0, 0, "q", PLAIN, true}, {0, 1, "a", PLAIN}},
       "\x1b(0q\x1b(Ba"},
      {"a reset need not leave the line-drawing set: that is done apart",
       {},
       {{0, 0, "q", TextStyle{-1, -1, true}, true}, {0, 1, "a", PLAIN}},
       "\x1b[1m\x1b(0q\x1b[m\x1b(Ba"},
      {"bold off on the terminal's colours: the reset alone",
       {{0, 0, "a", TextStyle{-1, -1, true}}},
       {{0, 1, "b", PLAIN}},
       "\x1b[mb"},
      {"UTF-8 text goes out as it is", {}, {{0, 0, "\xe2\x96\x92", PLAIN}}, "\xe2\x96\x92"},
      {"after the last column the cursor is not known",
       {},
       {{0, 9, "a", PLAIN}, {1, 0, "b", PLAIN}},
       "\x1b[9Ca\x1b[2;1Hb"},
      {"the bottom-right cell is written with the margins off",
       {},
       {{2, 9, "a", PLAIN}},
       "\x1b[3;10H\x1b[?7la\x1b[?7h"},
      {"outside the terminal nothing is drawn", {}, {{3, 0, "a", PLAIN}, {0, 10, "a", PLAIN}}, ""},
  };
  // Both sides go through readable(), so a failure prints \e rather than sending raw escapes to
  // the terminal that runs the test.
  for (const ChangeCase& c : cases)
    EXPECT_EQ(readable(change(xterm_like(), c.before, c.after)), readable(c.expected)) << c.name;
}

// `text` put from (row, col) on, a character a cell.
std::vector<Put> along(int row, int col, const std::string& text, TextStyle style) {
  // Each byte becomes a cell of its own, so `text` has to be ASCII. That is why the case with box
  // characters of three bytes lists its cells one by one.
  std::vector<Put> puts;
  for (char c : text) puts.push_back({row, col++, std::string(1, c), style});
  return puts;
}

TEST(TerminalOutputTest, ErasesAndRepeatsWhereTheTerminalCan) {
  TerminalCapabilities caps = xterm_like();
  // Used when its three bytes are no more than the cells it changes plus four for each gap. Six
  // letters to blank make 3 against 6, so el wins.
  caps.el = "\x1b[K";
  // Used when the sequence plus MOVE_BYTES is less than the run. Nine blanks: \e[9X is 4, and 4 +
  // 4 = 8 is below 9. Three blanks: 8 is not below 3, so they go out as spaces.
  caps.ech = "\x1b[%p1%dX";
  // p2 is the total run and the sequence carries one less, because the character itself is written
  // first. Ten q's become q\e[9b, five bytes instead of ten. repeat_run() cuts the first byte off
  // this string and lets draw_cell() write the character, so the string must start with %p1%c.
  caps.rep = "%p1%c\x1b[%p2%{1}%-%db";
  // erasable() accepts a blank with a background colour of its own only when this is set. Without
  // it the blue case below could not use el.
  caps.bce = true;
  // The ten letters fill the row, and after its last column the writer does not rely on the
  // cursor's place. The cases that start from them therefore expect a full cup, even though the
  // change is on the same row.
  const std::vector<Put> letters = along(0, 0, "abcdefghij", PLAIN);
  const ChangeCase cases[] = {
      {"a blank's foreground does not show: it is not set",
       {{0, 0, "a", WHITE_ON_BLUE}},
       {{0, 1, " ", YELLOW_ON_BLUE}},
       " "},
      {"blanks to the end of the row: el", letters, along(0, 4, "      ", PLAIN),
       "\x1b[1;5H\x1b[K"},
      {"el in the background set, where the terminal erases in it", letters,
       along(0, 4, "      ", WHITE_ON_BLUE), "\x1b[1;5H\x1b[48;5;19m\x1b[K"},
      {"a run of blanks before other cells: ech", letters, along(0, 0, "         ", PLAIN),
       "\x1b[1;1H\x1b[9X"},
      {"a few blanks are cheaper as spaces", letters, along(0, 0, "   ", PLAIN), "\x1b[1;1H   "},
      {"a repeated character: the character and rep",
       {},
       along(1, 0, "qqqqqqqqqq", PLAIN),
       "\x1b[2dq\x1b[9b"},
      {"a repeated character of several bytes goes out whole each time",
       {},
       {{1, 0, "\xe2\x95\x90", PLAIN},
        {1, 1, "\xe2\x95\x90", PLAIN},
        {1, 2, "\xe2\x95\x90", PLAIN},
        {1, 3, "\xe2\x95\x90", PLAIN},
        {1, 4, "\xe2\x95\x90", PLAIN}},
       "\x1b[2d\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90"},
  };
  for (const ChangeCase& c : cases)
    EXPECT_EQ(readable(change(caps, c.before, c.after)), readable(c.expected)) << c.name;

  // A new picture: cleared in the background most of it has, where erasing fills with it.
  std::vector<Put> blue;
  // Of the 30 cells 29 are blanks on background 19, so main_background() returns 19 where bce is
  // set.
  for (int row = 0; row < ROWS; ++row)
    for (const Put& p : along(row, 0, row == 0 ? "a         " : "          ", WHITE_ON_BLUE))
      blue.push_back(p);
  for (bool bce : {true, false}) {
    // Without bce main_background() returns -1 and the clear is done in the terminal's own
    // colours. With it draw_changes() draws both ways and keeps the shorter: after a blue clear
    // just the "a" is left to draw.
    caps.bce = bce;
    TerminalOutput out(caps);
    out.restart(ROWS, COLS);
    for (const Put& p : blue) out.put(p.row, p.col, cell_of(p));
    const std::string bytes = out.bytes();
    // The background comes before the clear and the foreground after it. clear_to() keeps the
    // current foreground, which does not show in erased cells, so 231 is first set for the "a".
    const std::string cleared_in_blue = "\x1b[48;5;19m\x1b[H\x1b[2J\x1b[38;5;231ma";
    // The bytes also hold the resets of restart(), which was not followed by sent() here, so the
    // sequence is searched for instead of compared with the whole.
    EXPECT_EQ(bytes.find(cleared_in_blue) != std::string::npos, bce) << readable(bytes);
  }
}

TEST(TerminalOutputTest, MovesByCarriageReturnLineFeedAndBackspaceWhereShorter) {
  TerminalCapabilities caps = xterm_like();
  caps.cr = "\r";
  caps.cud1 = "\n";
  caps.cub1 = "\b";
  caps.cub = "\x1b[%p1%dD";
  // The lengths decide. To row 1, column 1, \r\n\e[C takes five bytes and cup six. To column 2,
  // \r\n\e[2C takes six as well, and on that tie cup is expected. Going down with \n keeps the
  // column, so it serves when the cursor already stands in the right one.
  const ChangeCase cases[] = {
      {"to the start of the next row", {{0, 3, "a", PLAIN}}, {{1, 0, "b", PLAIN}}, "\r\nb"},
      {"near its start", {{0, 3, "a", PLAIN}}, {{1, 1, "b", PLAIN}}, "\r\n\x1b[Cb"},
      {"further along, cup is as short", {{0, 3, "a", PLAIN}}, {{1, 2, "b", PLAIN}}, "\x1b[2;3Hb"},
      {"one column back", {{0, 5, "a", PLAIN}}, {{0, 5, "b", PLAIN}}, "\bb"},
      {"down the same column", {{0, 5, "a", PLAIN}}, {{1, 6, "b", PLAIN}}, "\nb"},
      {"from a cursor waiting to wrap", {{0, 9, "a", PLAIN}}, {{1, 0, "b", PLAIN}}, "\r\nb"},
  };
  for (const ChangeCase& c : cases)
    EXPECT_EQ(readable(change(caps, c.before, c.after)), readable(c.expected)) << c.name;
  // Without a move to the right, a carriage return reaches only the first column.
  TerminalCapabilities no_forward = caps;
  // Both go, as either would do for a step of one column. The change is made on a copy because
  // `caps` is used again below.
  no_forward.cuf = no_forward.cuf1 = "";
  EXPECT_EQ(readable(change(no_forward, {{0, 3, "a", PLAIN}}, {{1, 1, "b", PLAIN}})),
            readable("\x1b[2;2Hb"));
  // A terminal that wraps at once has left the row: where the cursor is, cup says.
  caps.xenl = false;
  // With am and no xenl, writing column 9 of row 0 has already put the cursor on row 1. A \r\n
  // from there would end on row 2, one too far.
  EXPECT_EQ(readable(change(caps, {{0, 9, "a", PLAIN}}, {{1, 0, "b", PLAIN}})),
            readable("\x1b[2;1Hb"));
}

TEST(TerminalOutputTest, FollowsWhatTheTerminalLacks) {
  struct Variant {
    const char* name;
    // The lambdas capture nothing, so they convert to a plain function pointer. Each edits the
    // description it is given in place.
    void (*adapt)(TerminalCapabilities&);
    std::vector<Put> before, after;
    std::string expected;
  };
  // An expected string shows what replaces the missing capability, or that the cell or style is
  // left out. Without msgr, for example, the attributes end before the move and must then be set
  // in full again, though both cells have the same style.
  const Variant variants[] = {
      {"without op, sgr0 gives the terminal's colours back",
       [](TerminalCapabilities& c) { c.op = ""; },
       {{0, 0, "a", WHITE_ON_BLUE}},
       {{0, 1, "b", PLAIN}, {0, 2, "c", PLAIN}},
       "\x1b[mbc"},
      {"setf and setb count blue first",
       [](TerminalCapabilities& c) {
         // setaf and setab have to be empty for setf and setb to be used. In BGR order red and
         // blue trade places: foreground 1 goes out as 4 and background 4 as 1, which gives 34;41.
         c.setaf = c.setab = "";
         c.setf = "\x1b[3%p1%dm";
         c.setb = "\x1b[4%p1%dm";
       },
       {},
       {{0, 0, "a", TextStyle{1, 4}}},  // ANSI red on ANSI blue
       "\x1b[34;41ma"},
      {"without op and sgr0 no colour is set: it could not be taken back",
       [](TerminalCapabilities& c) { c.op = c.sgr0 = ""; },
       {},
       {{0, 0, "a", WHITE_ON_BLUE}},
       "a"},
      {"without colours a style's colours are left out",
       [](TerminalCapabilities& c) { c.setaf = c.setab = c.op = ""; },
       {},
       {{0, 0, "a", WHITE_ON_BLUE}},
       "a"},
      {"a bottom-right cell that would scroll the screen is left out",
       [](TerminalCapabilities& c) {
         // am stays on, so with the margin switch gone too draw_cell() returns before it moves.
         // That is why the expected string is empty and holds no cup.
         c.xenl = false;
         c.smam = c.rmam = "";
       },
       {},
       {{2, 9, "a", PLAIN}},
       ""},
      {"with xenl the bottom-right cell is safe without the margin switch",
       [](TerminalCapabilities& c) { c.smam = c.rmam = ""; },
       {},
       {{2, 9, "a", PLAIN}},
       "\x1b[3;10Ha"},
      {"without msgr attributes are off before a move",
       [](TerminalCapabilities& c) { c.msgr = false; },
       {{0, 0, "a", BOLD_WHITE_ON_BLUE}},
       {{2, 0, "b", BOLD_WHITE_ON_BLUE}},
       "\x1b[m\x1b[3;1H\x1b[1;38;5;231;48;5;19mb"},
      {"without sgr0 no attribute is switched on",
       [](TerminalCapabilities& c) { c.sgr0 = ""; },
       {},
       {{0, 0, "a", TextStyle{-1, -1, true, true, true}}},
       "a"},
      {"direct colour: the numbers go out as RGB",
       [](TerminalCapabilities& c) {
         // Numbers below 8 still select the basic colours; larger ones are split into bytes by
         // division and masking. 0xFFFF55 gives 255, 255 and 85. The parts are joined by colons,
         // so the semicolon that joins the foreground and background sequences stays distinct.
         c.setaf =
             "\x1b[%?%p1%{8}%<%t3%p1%d%e38:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;"
             "m";
         c.setab =
             "\x1b[%?%p1%{8}%<%t4%p1%d%e48:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;"
             "m";
       },
       {},
       {{0, 0, "a", TextStyle{0xFFFF55, 0x010101}}},
       "\x1b[38:2::255:255:85;48:2::1:1:1ma"},
      {"what the terminal cannot move by, cup does",
       [](TerminalCapabilities& c) { c.hpa = c.vpa = c.cuf = c.cuf1 = ""; },
       {{0, 0, "a", WHITE_ON_BLUE}},
       {{0, 5, "b", WHITE_ON_BLUE}, {2, 5, "c", WHITE_ON_BLUE}},
       "\x1b[1;6Hb\x1b[3;6Hc"},
  };
  for (const Variant& v : variants) {
    // A new description for each variant, so that what one takes away is there again for the next.
    TerminalCapabilities caps = xterm_like();
    v.adapt(caps);
    EXPECT_EQ(readable(change(caps, v.before, v.after)), readable(v.expected)) << v.name;
  }
}

TEST(TerminalOutputTest, RestartResetsTheStateAndClears) {
  TerminalOutput out(xterm_like());
  out.restart(ROWS, COLS);
  // The order matters: attributes, character set and colours are reset before the clear, so that
  // the screen is not erased in a colour left over from earlier.
  EXPECT_EQ(readable(out.bytes()), readable("\x1b[m\x1b(B\x1b[39;49m\x1b[H\x1b[2J"));
  out.sent();
  out.put(0, 0, cell_of({0, 0, "a", WHITE_ON_BLUE}));
  // No call of bytes() is needed first: sent() draws the pending cell into the shadow itself and
  // then drops the bytes.
  out.sent();
  // A restart forgets the picture: a cell drawn before is drawn again.
  out.restart(ROWS, COLS);
  out.sent();
  out.put(0, 0, cell_of({0, 0, "a", WHITE_ON_BLUE}));
  // The colours are set again because the restart reset them. There is no move, since the clear
  // left the cursor at (0, 0).
  EXPECT_EQ(readable(out.bytes()), readable("\x1b[38;5;231;48;5;19ma"));
}

TEST(TerminalOutputTest, ShowsAndHidesTheCursorOnlyWhenThatChanges) {
  TerminalOutput out(xterm_like());
  out.restart(ROWS, COLS);
  out.sent();
  out.show_cursor(1, 4);
  // The cursor is moved first and shown after, so it does not appear at its old place.
  EXPECT_EQ(readable(out.bytes()), readable("\x1b[2;5H\x1b[?25h"));
  out.sent();
  out.show_cursor(1, 4);
  EXPECT_EQ(out.bytes(), "");
  out.hide_cursor(1, 4);
  EXPECT_EQ(readable(out.bytes()), readable("\x1b[?25l"));
  out.sent();
  // The cursor is already hidden and this terminal can hide it, so the new position does not
  // matter and no move is sent.
  out.hide_cursor(2, 0);
  EXPECT_EQ(out.bytes(), "");
  // After a restart the cursor's visibility is not known: it is set again.
  out.restart(ROWS, COLS);
  out.sent();
  out.hide_cursor(2, 0);
  EXPECT_EQ(readable(out.bytes()), readable("\x1b[?25l"));
}

TEST(TerminalOutputTest, ACursorThatCannotHideStaysAtItsPlace) {
  // Without civis the cursor cannot hide; without cnorm it could not be shown again, so it is
  // never hidden.
  for (std::string TerminalCapabilities::*lacking :
       {&TerminalCapabilities::civis, &TerminalCapabilities::cnorm}) {
    TerminalCapabilities caps = xterm_like();
    caps.*lacking = "";
    TerminalOutput out(caps);
    out.restart(ROWS, COLS);
    out.sent();
    out.hide_cursor(1, 4);
    EXPECT_EQ(readable(out.bytes()), readable("\x1b[2;5H"));
    out.sent();
    // After drawing elsewhere the cursor goes back, each time.
    for (int col : {7, 2}) {
      out.put(2, col, cell_of({2, col, "a", PLAIN}));
      // Drops the bytes of the letter, so that the comparison below sees just the move back.
      out.sent();
      out.hide_cursor(1, 4);
      EXPECT_EQ(readable(out.bytes()), readable("\x1b[2;5H")) << col;
      out.sent();
    }
    // Already there: nothing to send.
    out.hide_cursor(1, 4);
    EXPECT_EQ(out.bytes(), "");
  }
}

TEST(TerminalOutputTest, CapabilitiesLoseTheirPadding) {
  // Padding is removed at the end, in the middle and at the start, with its / and * marks. A $
  // without < and a $< that is never closed are ordinary text and must stay.
  const std::pair<const char*, const char*> cases[] = {
      {"\x1b[J$<50>", "\x1b[J"},
      {"\x1b[?5h$<100/>\x1b[?5l", "\x1b[?5h\x1b[?5l"},
      {"$<5*>a$b", "a$b"},
      {"a$<", "a$<"},
  };
  for (const auto& [value, plain] : cases) {
    std::string out;
    append_capability(out, value);
    EXPECT_EQ(readable(out), readable(plain)) << readable(value);
  }
  // with_parameters() drops the padding too, and %i turns 4 and 9 into 5 and 10.
  EXPECT_EQ(readable(with_parameters("\x1b[%i%p1%d;%p2%dH$<5>", 4, 9)), readable("\x1b[5;10H"));
}

TEST(TerminalRestoreTest, ResetLeavesTheShellASaneTerminal) {
  struct Case {
    const char* name;
    void (*adapt)(TerminalCapabilities&);
    // rmcup is not part of TerminalCapabilities, so it is passed to reset_sequence() on its own.
    const char* rmcup;
    std::string expected;
  };
  // Each case starts with this: attributes off, the ordinary character set, the terminal's own
  // colours, the cursor shown. The cases differ in what follows.
  const std::string head = "\x1b[m\x1b(B\x1b[39;49m\x1b[?25h";
  const Case cases[] = {
      {"the alternate screen is left; wrapping is on again", [](TerminalCapabilities&) {},
       "\x1b[?1049l", head + "\x1b[?7h\x1b[?1049l"},
      {"without an alternate screen: to the last line, then a new line",
       [](TerminalCapabilities&) {}, "", head + "\x1b[?7h\x1b[25;1H\r\n"},
      {"padding goes, as everywhere", [](TerminalCapabilities&) {}, "\x1b[?1049l$<50>",
       head + "\x1b[?7h\x1b[?1049l"},
      {"without am the margins were never switched", [](TerminalCapabilities& c) { c.am = false; },
       "\x1b[?1049l", head + "\x1b[?1049l"},
      {"without rmam the margins were never switched", [](TerminalCapabilities& c) { c.rmam = ""; },
       "\x1b[?1049l", head + "\x1b[?1049l"},
  };
  for (const Case& c : cases) {
    TerminalCapabilities caps = xterm_like();
    c.adapt(caps);
    // The move to the last line and the new line are passed each time but expected only where
    // rmcup is empty. With an alternate screen to leave they must not appear.
    EXPECT_EQ(readable(reset_sequence(caps, c.rmcup, "\r\n", "\x1b[25;1H")), readable(c.expected))
        << c.name;
  }
}

// Glyph widths, as the palette asks for them, come from the locale.
class Utf8Locale {
 public:
  Utf8Locale() {
    // A null locale only asks for the current name and changes nothing.
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    // Copied, because a later setlocale() may overwrite the string it returned.
    saved_ = before != nullptr ? before : "C";
    // On failure setlocale() returns null and leaves the locale as it was. The tests then skip
    // themselves through active().
    active_ = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  }
  // The locale belongs to the whole process, so it is put back for the tests that run afterwards,
  // also when a test skips or an assertion returns early.
  ~Utf8Locale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  bool active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};

TEST(TerminalPaletteTest, EveryCharacterReachesTheTerminalAsPrintableText) {
  Utf8Locale locale;
  if (!locale.active()) GTEST_SKIP() << "no C.UTF-8 locale";
  struct Mode {
    bool utf8;
    const char* line_drawing;
  };
  // The string is pairs: a letter, then what the terminal wants sent for it. The third mode maps q
  // to \x01 and x to \x80, neither of which may reach the terminal as it is.
  for (Mode mode : {Mode{true, ""}, Mode{false, "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxx"},
                    Mode{false, "q\x01x\x80"}, Mode{false, ""}}) {
    TerminalPalette palette(256, mode.utf8, mode.line_drawing);
    // An int, because a std::uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int c = 0; c < 256; ++c) {
      TerminalCell cell = palette.cell(static_cast<std::uint8_t>(c), 0x07);
      ASSERT_GE(cell.length, 1) << c;
      for (int i = 0; i < cell.length; ++i) {
        // char may be signed, and a UTF-8 byte such as 0xE2 would then be negative and fail the
        // comparison with 0x20.
        auto byte = static_cast<unsigned char>(cell.text[i]);
        // Control bytes and DEL are refused in each mode. Bytes from 0x80 up are accepted only as
        // parts of UTF-8 text.
        bool printable = byte >= 0x20 && byte != 0x7F && (mode.utf8 || byte < 0x80);
        EXPECT_TRUE(printable) << "character " << c << ", utf8 " << mode.utf8;
      }
    }
  }
}

TEST(TerminalPaletteTest, ChoosesGlyphsByTheTerminalsCharacterSet) {
  Utf8Locale locale;
  if (!locale.active()) GTEST_SKIP() << "no C.UTF-8 locale";
  struct Case {
    bool utf8;
    const char* line_drawing;
    std::uint8_t ch;
    std::string text;
    bool is_line_drawing;
  };
  // The letter sent is the second of its pair: "q{" makes the line "{", still marked as line
  // drawing. With "qqxx" the corner has no pair, so a plain "+" stands in and is_line_drawing must
  // be false, or the terminal would be switched to the wrong set.
  const Case cases[] = {
      {true, "", 0xB1, "\xe2\x96\x92", false},  // shade
      {true, "", 0x01, "\xe2\x98\xba", false},  // smiling face
      {false, "qqxx", 0xC4, "q", true},         // horizontal line
      {false, "qqxx", 0xB3, "x", true},         // vertical line
      {false, "qqxx", 0xDA, "+", false},        // a corner the set lacks
      {false, "q{", 0xC4, "{", true},           // the terminal's own letter for the line
      {false, "", 0x82, "e", false},            // e acute
  };
  for (const Case& c : cases) {
    TerminalCell cell = TerminalPalette(256, c.utf8, c.line_drawing).cell(c.ch, 0x07);
    // The text has no terminating zero when it fills the array, so the string is built from the
    // length. int{} makes the message print a number instead of a raw character.
    EXPECT_EQ(std::string(cell.text.data(), cell.length), c.text) << int{c.ch};
    EXPECT_EQ(cell.line_drawing, c.is_line_drawing) << int{c.ch};
  }
}

TEST(TerminalPaletteTest, MapsAttributesToTheTerminalsColours) {
  struct Case {
    int colours;
    std::uint8_t attribute;
    TextStyle style;
  };
  // In the attribute the low four bits are the foreground, the next three the background and the
  // top one blink: 0x9E is yellow 14 on blue 1, blinking. DOS and ANSI swap red and blue, so with
  // 16 colours 0x1E becomes 11 on 4. With 8 colours the bright half is lost, so 11 becomes 3 with
  // bold. Direct-colour black is 0x010101 because 0 would be read as one of the basic eight.
  const Case cases[] = {
      {256, 0x1F, {231, 19}},                 // white on blue: the DOS palette
      {256, 0x46, {130, 124}},                // brown on red
      {256, 0x9E, {227, 19, false, true}},    // blinking yellow on blue
      {1 << 24, 0x1F, {0xFFFFFF, 0x0000AA}},  // direct colour: the DOS palette's RGB
      {1 << 24, 0x46, {0xAA5500, 0xAA0000}},  // brown on red
      {1 << 24, 0x08, {0x555555, 0x010101}},  // dark grey on black, kept above the ANSI eight
      {1 << 24, 0x73, {0x00AAAA, 0xAAAAAA}},  // cyan on light grey
      {1 << 24, 0xDA, {0x55FF55, 0xAA00AA, false, true}},  // blinking light green on magenta
      {16, 0x1E, {11, 4}},                                 // bright yellow on ANSI blue
      {8, 0x1E, {3, 4, true}},                             // yellow on blue, bright by bold
      {8, 0x14, {1, 4}},                                   // red on blue: ANSI order
      {0, 0x70, {-1, -1, false, false, true}},             // monochrome black on grey: reverse
      {0, 0x78, {-1, -1, true, false, true}},              // dark grey on grey: bright reverse
      {0, 0x77, {-1, -1}},                                 // grey on grey: normal text
      {0, 0x17, {-1, -1}},                                 // grey on blue: normal text
      {0, 0x00, {-1, -1}},                                 // black on black: normal text
      {0, 0x0F, {-1, -1, true}},                           // monochrome bright: bold
      {0, 0x87, {-1, -1, false, true, false}},             // monochrome blink
  };
  for (const Case& c : cases)
    EXPECT_EQ(TerminalPalette(c.colours, false, "").cell('A', c.attribute).style, c.style)
        << c.colours << " colours, attribute " << int{c.attribute};

  // A monochrome display shows the text of every pair, black on black and text in its
  // background's colour too.
  for (std::uint8_t shown : {0x77, 0x11, 0x08, 0x70, 0x00, 0x80})
    EXPECT_EQ(TerminalPalette(0, false, "").cell('A', shown).text[0], 'A') << int{shown};
  // Attributes that do not mix with colours (ncv bold) are left out.
  EXPECT_FALSE(TerminalPalette(8, false, "", 32).cell('A', 0x1E).style.bold);
}

}  // namespace
}  // namespace terminal
