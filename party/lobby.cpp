// The party's setup: the lobby with its QR code until the host starts, then each seat's name for
// the names window.
#include <string>

#include "game/morv.h"
#include "party/net/room.h"
#include "party/phone_answers.h"
#include "party/qr.h"
#include "pc/machine.h"

namespace party {
namespace {
// The lobby fills the screen but its last row, which the status of a wait uses elsewhere.
constexpr game::layout::Rect LOBBY_WINDOW{2, 2, 79, 23};
constexpr int TEXT_COLUMN = 37;
}  // namespace

game::Integer PhoneAnswers::players(const game::Morv& game) {
  pc::Machine& pc = pc::machine();
  pc::Console& console = pc.console();
  const std::string link = address_ + "#" + room_.code();
  room_.wake_with([] { pc::machine().wake(); });
  console.clear();  // the lobby, and the setup after it, cover the title screen
  screen::WINDOWPTR window = show_window(game, LOBBY_WINDOW, "Party on phones ", {});
  // The cells of the QR code and of the room code, which a broadcast of the screen hides.
  std::vector<pc::Console::Area> code_cells;
  auto write_code = [&](const std::string& text) {
    const pc::Cursor& at = pc.cursor();
    code_cells.push_back({at.col, at.row, at.col + static_cast<int>(text.size()) - 1, at.row});
    console.write(text);
  };
  const std::vector<std::string> code = qr_rows(link);
  console.set_colour(pc::attribute(15, 0));
  for (std::size_t row = 0; row < code.size(); ++row) {
    screen::GOTOWIN(1, static_cast<std::uint8_t>(row + 1));
    write_code(code[row]);
  }
  console.set_colour(pc::attribute(game.WFORE, game.WBACK));
  const std::string lines[] = {
      "Scan the code, or open", address_, "and type the room code", "", "", "Players:"};
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    screen::GOTOWIN(TEXT_COLUMN, static_cast<std::uint8_t>(i + 1));
    console.write(lines[i]);
  }
  constexpr int CODE_ROW = 4, CODE_INDENT = 4;
  screen::GOTOWIN(TEXT_COLUMN + CODE_INDENT, CODE_ROW);
  write_code(room_.code());
  room_.screen_feed().hide(code_cells);
  constexpr int FIRST_NAME_ROW = 7;
  int shown = 0;
  // The seats are counted once a pass, after the wait: an Enter pressed just after a phone took
  // the first seat starts the game with it.
  for (std::optional<pc::Key> key;; key = pc.wait_key_or_wake()) {
    const int seated = room_.seats();
    for (; shown < seated; ++shown) {
      screen::GOTOWIN(TEXT_COLUMN + 2, static_cast<std::uint8_t>(FIRST_NAME_ROW + shown));
      console.write(std::to_string(shown + 1) + ". " + room_.name(shown + 1));
      screen::GOTOWIN(TEXT_COLUMN, FIRST_NAME_ROW + MAX_SEATS + 1);
      console.write("Press Enter to start.");
    }
    if (key == pc::keys::ENTER && seated > 0) break;
  }
  room_.close_doors();
  screen::ZAPWIN(window);
  room_.screen_feed().hide({});
  return static_cast<game::Integer>(room_.seats());
}

std::string PhoneAnswers::name(const game::Morv&, game::Integer J) {
  std::string name = room_.name(J);
  pc::machine().console().write_line(name);
  room_.show(J, {{"text", "The host is setting the score needed to win."}});
  return name;
}

}  // namespace party
