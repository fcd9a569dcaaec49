// Fuzzes the terminal writer on real terminfo entries: the input picks an entry, which of its
// capabilities the terminal lacks, colour or not, UTF-8 or not, the terminal's size, then a run
// of steps: cells of the PC's cell memory (character and attribute) through the palette, plain
// cells as the size notice draws them, cursor places, restarts at a new size, and sends.
//
// Properties: after each send the bytes, replayed on libvterm, show every cell as the writer was
// given it: its glyph (a line-drawing letter as the terminal draws that letter in its
// line-drawing set), its bold, blink and reverse where the terminal can switch them off again,
// and its colours where the terminal has colours and can give its own back, of a blank only
// what shows of it; the cursor stands
// where it was last put and is hidden or shown as asked where the terminal can do that. The one
// cell left out is the bottom-right one of a terminal that would scroll on writing it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "terminal/description.h"
#include "terminal/output.h"
#include "terminal/palette.h"
#include "test_support/terminal_model.h"

namespace {

using fuzz::require;
using terminal::TerminalCapabilities;
using terminal::TerminalCell;

// Terminals of each kind the writer meets: 256, 88 and 8 colours, SGR and SO/SI line drawing, a
// line-drawing set switched by a font, monochrome, and a terminal that wraps at once.
constexpr const char* ENTRIES[] = {"xterm-256color", "xterm",  "xterm-mono",   "vt100", "vt220",
                                   "linux",          "screen", "rxvt-unicode", "ansi"};

struct Entry {
  TerminalCapabilities caps;
  int colours = 0;
  std::string line_drawing;  // acsc
  std::string enter;         // enacs: what the back end sends first to make line drawing work
  int no_colour_video = 0;
};

const std::vector<Entry>& entries() {
  static const std::vector<Entry> loaded = [] {
    std::vector<Entry> all;
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (const char* name : ENTRIES) {
      setenv("TERM", name, 1);
      const terminal::TerminalDescription description(null_fd);
      all.push_back({description.capabilities(), description.colours(), description.string("acsc"),
                     description.plain("enacs"), description.number("ncv")});
    }
    close(null_fd);
    return all;
  }();
  return loaded;
}

// The capabilities that a terminal may lack, one bit of the input each; cup never, and of
// clear and ed one stays.
std::string TerminalCapabilities::*const DROPPABLE[] = {
    &TerminalCapabilities::hpa,   &TerminalCapabilities::vpa,   &TerminalCapabilities::cuf,
    &TerminalCapabilities::cuf1,  &TerminalCapabilities::clear, &TerminalCapabilities::ed,
    &TerminalCapabilities::sgr0,  &TerminalCapabilities::bold,  &TerminalCapabilities::blink,
    &TerminalCapabilities::rev,   &TerminalCapabilities::op,    &TerminalCapabilities::smacs,
    &TerminalCapabilities::rmacs, &TerminalCapabilities::civis, &TerminalCapabilities::cnorm,
    &TerminalCapabilities::smam,  &TerminalCapabilities::rmam,  &TerminalCapabilities::el,
    &TerminalCapabilities::ech,   &TerminalCapabilities::rep,   &TerminalCapabilities::cub,
    &TerminalCapabilities::cub1,  &TerminalCapabilities::cr,    &TerminalCapabilities::cud1,
};

// The input, read a byte at a time; zeros once it runs out.
class Input {
 public:
  explicit Input(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool empty() const { return next_ == bytes_.size(); }
  std::uint8_t byte() { return empty() ? 0 : bytes_[next_++]; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

// The terminal as the fuzzer set it up, the writer and the model it writes on, and what each cell
// was last given.
class Session {
 public:
  explicit Session(Input& in) {
    const Entry& entry = entries()[in.byte() % std::size(ENTRIES)];
    const std::uint8_t mode = in.byte();
    const bool no_colour = (mode & 1) != 0, utf8 = (mode & 2) != 0;
    caps_ = entry.caps;
    if (mode & 4) caps_.msgr = false;
    if (mode & 8) caps_.bce = false;
    std::uint32_t drop = in.byte() | in.byte() << 8 | in.byte() << 16;
    for (auto field : DROPPABLE) {
      if (drop & 1) caps_.*field = "";
      drop >>= 1;
    }
    if (caps_.clear.empty() && caps_.ed.empty()) caps_.clear = entry.caps.clear;
    // As the back end does: line drawing only where UTF-8 is not, colour only where wanted.
    if (utf8 || caps_.smacs.empty() || caps_.rmacs.empty()) caps_.smacs = caps_.rmacs = "";
    const int colours = no_colour ? 0 : entry.colours;
    const std::string line_drawing = caps_.smacs.empty() ? "" : entry.line_drawing;
    palette_.emplace(colours, utf8, line_drawing, std::max(entry.no_colour_video, 0));
    if (!palette_->colour()) caps_.setaf = caps_.setab = caps_.setf = caps_.setb = caps_.op = "";
    enter_ = caps_.smacs.empty() ? "" : entry.enter;
    output_.emplace(caps_);
    line_drawing_.emplace(enter_ + caps_.smacs);
    model_.feed(enter_);
    restart(in);
  }

  // Starts over at a size that the input gives.
  void restart(Input& in) {
    const int rows = in.byte() % 30 + 1, cols = in.byte() % 100 + 1;
    model_.resize(rows, cols);
    output_->restart(rows, cols);
    given_.assign(static_cast<std::size_t>(rows) * cols, TerminalCell{});
    cursor_.reset();
  }

  void put(int row, int col, const TerminalCell& cell) {
    output_->put(row, col, cell);
    if (row < output_->rows() && col < output_->cols())
      given_[static_cast<std::size_t>(row) * output_->cols() + col] = cell;
    cursor_.reset();
  }
  void put(int row, int col, std::uint8_t ch, std::uint8_t attribute) {
    put(row, col, palette_->cell(ch, attribute));
  }

  void place_cursor(int row, int col, bool visible) {
    if (visible)
      output_->show_cursor(row, col);
    else
      output_->hide_cursor(row, col);
    cursor_ = {std::clamp(row, 0, output_->rows() - 1), std::clamp(col, 0, output_->cols() - 1),
               visible};
  }

  int rows() const { return output_->rows(); }
  int cols() const { return output_->cols(); }

  // Replays the bytes on the model and compares.
  void send() {
    model_.feed(output_->bytes());
    output_->sent();
    for (int row = 0; row < rows(); ++row)
      for (int col = 0; col < cols(); ++col) check_cell(row, col);
    if (cursor_) check_cursor();
  }

 private:
  struct CursorPlace {
    int row, col;
    bool visible;
  };

  bool wraps_at_once() const {
    return caps_.am && !caps_.xenl && (caps_.smam.empty() || caps_.rmam.empty());
  }

  // What the terminal shows for `cell`'s text.
  std::string glyph(const TerminalCell& cell) {
    std::string text(cell.text.data(), cell.length);
    return cell.line_drawing ? (*line_drawing_)(text) : text;
  }

  void check_cell(int row, int col) {
    if (row == rows() - 1 && col == cols() - 1 && wraps_at_once()) return;
    const TerminalCell& cell = given_[static_cast<std::size_t>(row) * cols() + col];
    const bool attributes = !caps_.sgr0.empty();
    // Colours need a way back to the terminal's own: op, or else sgr0.
    const bool colours_shown = !caps_.op.empty() || attributes;
    const terminal::TextStyle& style = cell.style;
    const test_support::CellLook look{style.bold && attributes && !caps_.bold.empty(),
                                      style.blink && attributes && !caps_.blink.empty(),
                                      style.reverse && attributes && !caps_.rev.empty(),
                                      !colours_shown || style.fore < 0,
                                      !colours_shown || style.back < 0};
    const test_support::CellColours colours{colours_shown ? style.fore : -1,
                                            colours_shown ? style.back : -1};
    const test_support::SeenCell seen = model_.seen(row, col);
    const test_support::SeenCell want(glyph(cell), look, colours);
    require(seen.text == want.text, "every cell shows its glyph");
    require(seen.look == want.look,
            "bold, blink and reverse show where asked and the terminal has them");
    require(seen.colours == want.colours,
            "every cell shows its colours where the terminal can set them");
  }

  void check_cursor() {
    // A cursor that could not be shown again is never hidden.
    const bool can_hide = !caps_.civis.empty() && !caps_.cnorm.empty();
    if (cursor_->visible || !can_hide) {
      require(model_.cursor_row() == cursor_->row && model_.cursor_col() == cursor_->col,
              "a shown cursor, or one that cannot hide, stands where it was put");
    }
    if (can_hide)
      require(model_.cursor_visible() == cursor_->visible, "the cursor is shown or hidden");
  }

  TerminalCapabilities caps_;
  std::optional<terminal::TerminalPalette> palette_;
  std::optional<terminal::TerminalOutput> output_;
  std::string enter_;
  test_support::TerminalModel model_{1, 1};
  std::vector<TerminalCell> given_;
  std::optional<CursorPlace> cursor_;
  std::optional<test_support::LineDrawingGlyphs> line_drawing_;
};

// A plain cell as the size notice draws it: printable ASCII in the terminal's own colours.
TerminalCell plain_cell(std::uint8_t byte) {
  TerminalCell cell;
  cell.text[0] = static_cast<char>(0x20 + byte % 0x5F);
  return cell;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Glyph widths come from the locale, as in the game.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  entries();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in({data, size});
  Session session(in);
  while (!in.empty()) {
    const std::uint8_t step = in.byte();
    const int row = in.byte() % session.rows(), col = in.byte() % session.cols();
    switch (step % 7) {
      case 0:  // one cell of the cell memory
        session.put(row, col, in.byte(), in.byte());
        break;
      case 1: {  // a run of cells along the row, as a changed line of the screen
        const int count = in.byte() % 32;
        const std::uint8_t attribute = in.byte();
        for (int i = 0; i < count && col + i < session.cols(); ++i)
          session.put(row, col + i, in.byte(), attribute);
        break;
      }
      case 2:
        session.put(row, col, plain_cell(in.byte()));
        break;
      case 3:
        session.place_cursor(row, col, true);
        break;
      case 4:
        session.place_cursor(row, col, false);
        break;
      case 5:
        session.restart(in);
        break;
      default:
        session.send();
        break;
    }
  }
  session.send();
  return 0;
}
