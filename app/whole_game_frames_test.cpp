// Whole games played through the terminal writer into libvterm, on the terminfo entries of the
// terminals the game meets: after every frame the game presents, each cell of the model must look
// as the palette draws that cell of the cell memory, and the cursor must stand where the game put
// it. Whatever bytes the writer saves, it can never leave a wrong picture behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "game/morv.h"
#include "terminal/description.h"
#include "terminal/output.h"
#include "terminal/palette.h"
#include "test_support/seated_players.h"
#include "test_support/terminal_model.h"

namespace terminal {
namespace {

using test_support::CellColours;
using test_support::CellLook;
using test_support::SeenCell;

struct Terminal {
  const char* name;
  bool utf8;
  int rows, cols;  // the window; the PC's screen stands in its middle
};

void PrintTo(const Terminal& terminal, std::ostream* out) {
  *out << terminal.name << (terminal.utf8 ? " in UTF-8, " : ", ") << terminal.rows << " x "
       << terminal.cols;
}

// A terminal's description as the back end sets it up.
struct Setup {
  TerminalCapabilities caps;
  std::optional<TerminalPalette> palette;
  std::string enter;  // what the back end sends first
};

Setup set_up(const Terminal& terminal) {
  const char* previous = std::getenv("TERM");
  const std::string kept = previous ? previous : "";
  setenv("TERM", terminal.name, 1);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  Setup setup;
  {
    const TerminalDescription description(null_fd);
    setup.caps = description.capabilities();
    if (terminal.utf8) setup.caps.smacs = setup.caps.rmacs = "";
    const std::string acsc = setup.caps.smacs.empty() ? "" : description.string("acsc");
    setup.palette.emplace(description.colours(), terminal.utf8, acsc,
                          std::max(description.number("ncv"), 0));
    if (!setup.palette->colour())
      setup.caps.setaf = setup.caps.setab = setup.caps.setf = setup.caps.setb = setup.caps.op = "";
    setup.enter = description.plain("smcup");
    if (!setup.caps.smacs.empty()) setup.enter += description.plain("enacs");
  }
  close(null_fd);
  if (previous)
    setenv("TERM", kept.c_str(), 1);
  else
    unsetenv("TERM");
  return setup;
}

// The scripted keyboard, with every frame also drawn by the writer on the model and compared.
class WriterOnAModel : public test_support::ScriptedBackend {
 public:
  explicit WriterOnAModel(const Terminal& terminal)
      : setup_(set_up(terminal)), output_(setup_.caps), model_(terminal.rows, terminal.cols) {
    top_ = (terminal.rows - pc::SCREEN_ROWS) / 2;
    left_ = (terminal.cols - pc::SCREEN_COLS) / 2;
    model_.feed(setup_.enter);
    output_.restart(terminal.rows, terminal.cols);
  }

  bool present(const pc::CellMemory& screen, const pc::Cursor& cursor) override {
    for (int row = 1; row <= pc::SCREEN_ROWS; ++row)
      for (int col = 1; col <= pc::SCREEN_COLS; ++col)
        output_.put(top_ + row - 1, left_ + col - 1,
                    setup_.palette->cell(screen.ch(col, row), screen.attr(col, row)));
    const int cursor_row = top_ + cursor.row - 1, cursor_col = left_ + cursor.col - 1;
    if (cursor.visible())
      output_.show_cursor(cursor_row, cursor_col);
    else
      output_.hide_cursor(cursor_row, cursor_col);
    bytes_ += output_.bytes().size();
    model_.feed(output_.bytes());
    output_.sent();
    ++frames_;
    compare(screen, cursor);
    return true;
  }

  int frames() const { return frames_; }
  std::size_t bytes() const { return bytes_; }
  int wrong_frames() const { return wrong_frames_; }

 private:
  // The palette's cell as the model shows it: its glyph, and its look where the terminal can
  // switch each attribute off again.
  SeenCell expected(const TerminalCell& cell) {
    const TextStyle style = cell.style;
    const bool attributes = !setup_.caps.sgr0.empty();
    CellLook look{style.bold && attributes && !setup_.caps.bold.empty(),
                  style.blink && attributes && !setup_.caps.blink.empty(),
                  style.reverse && attributes && !setup_.caps.rev.empty(), style.fore < 0,
                  style.back < 0};
    return {glyph(cell), look, CellColours{style.fore, style.back}};
  }

  std::string glyph(const TerminalCell& cell) {
    std::string text(cell.text.data(), cell.length);
    return cell.line_drawing ? line_drawing_(text) : text;
  }

  void compare(const pc::CellMemory& screen, const pc::Cursor& cursor) {
    int wrong = 0;
    for (int row = 1; row <= pc::SCREEN_ROWS; ++row) {
      for (int col = 1; col <= pc::SCREEN_COLS; ++col) {
        const int at_row = top_ + row - 1, at_col = left_ + col - 1;
        if (at_row == model_.rows() - 1 && at_col == model_.cols() - 1) continue;
        const SeenCell want =
            expected(setup_.palette->cell(screen.ch(col, row), screen.attr(col, row)));
        const SeenCell shown = model_.seen(at_row, at_col);
        if (shown == want) continue;
        if (wrong++ == 0 && wrong_frames_ < 3)
          ADD_FAILURE() << "frame " << frames_ << ": cell (" << row << ", " << col << ") shows '"
                        << shown.text << "' instead of '" << want.text << "'"
                        << (shown.text == want.text ? " in another look or colour" : "")
                        << "; the row shows\n"
                        << model_.row_text(at_row, left_, left_ + pc::SCREEN_COLS);
      }
    }
    if (cursor.visible() && (model_.cursor_row() != top_ + cursor.row - 1 ||
                             model_.cursor_col() != left_ + cursor.col - 1)) {
      if (wrong++ == 0 && wrong_frames_ < 3)
        ADD_FAILURE() << "frame " << frames_ << ": the cursor is not where the game put it";
    }
    if (wrong > 0) ++wrong_frames_;
  }

  Setup setup_;
  TerminalOutput output_;
  test_support::TerminalModel model_;
  int top_ = 0, left_ = 0;
  int frames_ = 0, wrong_frames_ = 0;
  std::size_t bytes_ = 0;
  test_support::LineDrawingGlyphs line_drawing_{setup_.enter + setup_.caps.smacs};
};

std::string terminal_name(const ::testing::TestParamInfo<Terminal>& param) {
  std::string name = param.param.name;
  for (char& c : name)
    if (c == '-') c = '_';
  return name + "_" + std::to_string(param.param.cols);
}

class WholeGameFramesTest : public ::testing::TestWithParam<Terminal> {};

TEST_P(WholeGameFramesTest, EveryFrameLooksLikeTheCellMemory) {
  // Glyph widths come from the locale, as in the game.
  const char* kept = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = kept ? kept : "C";
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  WriterOnAModel backend(GetParam());
  const auto words = test_support::numbered_words(30, 30);
  test_support::GameFolder folder(words);
  test_support::SeatedPlayers players(backend, {"ann", "bob", "cat"}, "5", words);
  // A decoy now and then, so that results and scores change from turn to turn.
  players.vote = [](const test_support::VoterView& b) {
    return b.voter % 2 == 0 ? b.real : (b.real == 1 ? 2 : 1);
  };
  game::Morv game;
  game::start_services(backend);
  EXPECT_EQ(game.run(), 0);
  std::setlocale(LC_CTYPE, previous.c_str());
  EXPECT_GT(backend.frames(), 100);
  EXPECT_EQ(backend.wrong_frames(), 0) << "of " << backend.frames() << " frames";
}

INSTANTIATE_TEST_SUITE_P(Terminals, WholeGameFramesTest,
                         ::testing::Values(Terminal{"xterm-256color", true, 25, 80},
                                           Terminal{"xterm-256color", true, 30, 100},
                                           Terminal{"linux", true, 25, 80},
                                           Terminal{"screen-256color", true, 25, 80},
                                           Terminal{"vt100", false, 25, 80}),
                         terminal_name);

}  // namespace
}  // namespace terminal
