// The terminal model on libvterm: its screen layer keeps the cells, a callback the cursor's
// visibility.
#include "test_support/terminal_model.h"

#include <vterm.h>

#include <algorithm>
#include <utility>

#include "pc/cp437.h"

namespace test_support {
namespace {

// Bytes fed to the model are parsed by libvterm, whose screen layer holds the cells; the reading
// methods fetch a cell when asked and turn it into UTF-8, attributes or colour numbers. The
// cursor's visibility comes the other way, through a callback that writes into a flag inside the
// model, so the model's address must not change. A seen cell joins text, look and colours with the
// invisible details levelled out, which lets plain equality compare what the eye sees.
int on_property(VTermProp property, VTermValue* value, void* user) {
  if (property == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(user) = value->boolean != 0;
  return 1;
}

std::int32_t colour_number(const VTermColor& colour, bool own) {
  // The default mark is tested first, because such a colour still carries a palette or RGB value.
  // RGB 1, 2, 3 gives 65536 + 512 + 3 = 66051.
  if (own) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue;
}

// Kept for the model's lifetime: libvterm holds on to the table.
const VTermScreenCallbacks CALLBACKS = [] {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = on_property;
  return callbacks;
}();

}  // namespace

SeenCell::SeenCell(std::string shown_text, CellLook shown_look, CellColours shown_colours)
    : text(std::move(shown_text)), look(shown_look), colours(shown_colours) {
  // Details that do not show are set to fixed values, so the defaulted comparison needs no special
  // case for blanks.
  if (text != " ") return;
  if (look.reverse) {
    look.own_back = true;
    colours.back = -1;
  } else {
    look.bold = look.blink = false;
    look.own_fore = true;
    colours.fore = -1;
  }
}

TerminalModel::TerminalModel(int rows, int cols)
    : vt_(vterm_new(std::max(rows, 1), std::max(cols, 1))),
      rows_(std::max(rows, 1)),
      cols_(std::max(cols, 1)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Set before the reset, so that the cursor property it announces already reaches the flag.
  vterm_screen_set_callbacks(screen_, &CALLBACKS, &cursor_visible_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

TerminalModel::~TerminalModel() {
  vterm_free(vt_);
}

void TerminalModel::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

void TerminalModel::resize(int rows, int cols) {
  // The same clamped size is kept here and given to libvterm, since the reading methods check
  // their positions against it.
  rows_ = std::max(rows, 1);
  cols_ = std::max(cols, 1);
  vterm_set_size(vt_, rows_, cols_);
}

std::string TerminalModel::row_text(int row, int from, int to) const {
  if (to < 0 || to > cols_) to = cols_;
  std::string text;
  if (row < 0 || row >= rows_) return text;
  for (int col = std::max(from, 0); col < to; ++col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    // An empty cell has 0 in its first place and reads as one blank; otherwise the base character
    // and its combining marks follow up to a 0.
    if (cell.chars[0] == 0) text += ' ';
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      pc::append_utf8(text, static_cast<char32_t>(cell.chars[i]));
  }
  return text;
}

CellLook TerminalModel::look(int row, int col) const {
  CellLook look;
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return look;
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  look.bold = cell.attrs.bold != 0;
  look.blink = cell.attrs.blink != 0;
  look.reverse = cell.attrs.reverse != 0;
  look.own_fore = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
  look.own_back = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
  return look;
}

CellColours TerminalModel::colours(int row, int col) const {
  CellColours colours;
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return colours;
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  colours.fore = colour_number(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  colours.back = colour_number(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  return colours;
}

SeenCell TerminalModel::seen(int row, int col) const {
  // Off the window the text is empty rather than a blank, so such a cell never equals a blank one.
  return {row_text(row, col, col + 1), look(row, col), colours(row, col)};
}

int TerminalModel::cursor_row() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position.row;
}

int TerminalModel::cursor_col() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position.col;
}

const std::string& LineDrawingGlyphs::operator()(const std::string& letter) {
  // The letter is drawn only when newly inserted; map entries do not move, so references returned
  // earlier stay valid.
  auto [known, added] = known_.try_emplace(letter);
  if (added) {
    TerminalModel alone(1, 1);
    alone.feed(switch_on_ + letter);
    known->second = alone.row_text(0);
  }
  return known->second;
}

}  // namespace test_support
