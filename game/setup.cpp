// The setup dialog: colour scheme, menu border, players, names and the score needed to win.
#include <algorithm>
#include <string>

#include "game/layout.h"
#include "game/morv.h"
#include "game/numbers.h"
#include "pc/machine.h"

namespace game {
namespace {
// Characters of the score answer that are kept; the rest is cut off before conversion.
constexpr std::size_t TARGET_ANSWER_MAX = 255;
}  // namespace

void Morv::INITGAME() {
  pc::Console& console = pc::machine().console();
  if (screen::CURDEVICE == 1) {
    WFORE = 7, WBACK = 0, BARFORE = 0, BARBACK = 7, LFORE = 7, PFORE = 7, PBACK = 0;
  } else {
    WFORE = 14, WBACK = 1, BARFORE = 15, BARBACK = 4, LFORE = 14, PFORE = 7, PBACK = 5;
  }
  screen::MENUDEFAULTS.DBORTYPE = screen::BORDER_SINGLE;
  screen::MENUDEFAULTS.DBORFORE = 14;
  screen::MENUDEFAULTS.DBORBACK = 1;

  // Clamped for every source of answers, since NP indexes NAM and SCORE. It must be set before
  // names_dialog, which sizes its window and its loop by it.
  NP = std::clamp<Integer>(answers->players(*this), 1, MAX_PLAYERS);
  names_dialog();
  for (int J = 1; J <= NP; ++J) NAM[J].capitalize();
  // Goes into the names window, still open, whose interior has NP + 1 rows: with 3 players, rows
  // 10 to 12 take the names and row 13 this question.
  console.write("Score needed to win (min 5, max 30) ");
  std::string answer = console.read_line().substr(0, TARGET_ANSWER_MAX);
  // Clamped in 32 bits before the narrowing cast, so 70000 becomes 30. An empty or unreadable
  // answer counts as 0 and becomes 5.
  NWIN = static_cast<Integer>(std::clamp<std::int32_t>(line_value(answer), 5, 30));
  screen::ZAPWIN(ENTRYWIN);

  ENDGAME = false;
  NRESP = static_cast<Integer>(record::menu_items(NP));
  pc::machine().randomize();
  for (auto& player : SCORE) player.fill(0);
}

Integer Morv::number_of_players_dialog() {
  pc::Console& console = pc::machine().console();
  ENTRYWIN =
      layout::make_window(layout::NUMBER_WINDOW, WFORE, WBACK, screen::BORDER_DOUBLE, WFORE, WBACK);
  screen::DISPWIN(ENTRYWIN);
  console.write("Number of players? (1-6)  ");
  CH = console.read_char();
  screen::ZAPWIN(ENTRYWIN);
  // A key that is no digit counts as 0 and gives 1 player; '9' gives 6.
  return static_cast<Integer>(std::clamp(one_char_value(CH), 1, MAX_PLAYERS));
}

void Morv::names_dialog() {
  pc::Console& console = pc::machine().console();
  ENTRYWIN = layout::make_window(layout::names_window(NP), WFORE, WBACK, screen::BORDER_DOUBLE,
                                 WFORE, WBACK);
  screen::TITLEWIN(ENTRYWIN, "Player Names ", WFORE, WBACK, 0);
  screen::DISPWIN(ENTRYWIN);
  for (Integer J = 1; J <= NP; ++J) {
    console.write("Name for player " + std::to_string(J) + ": ");
    NAM[J] = answers->name(*this, J);
  }
}

}  // namespace game
