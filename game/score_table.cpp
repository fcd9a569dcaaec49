// The score table after every round, the winner, and the end of the game.
#include <string>

#include "game/layout.h"
#include "game/morv.h"
#include "pc/machine.h"

namespace game {
namespace {
const std::string BLANKS_11(11, ' ');
const char* const HEADINGS[3] = {"             Correct     Others        Others      Total",
                                 "             guess       guess         miss             ",
                                 "Player       of def      false def     correct def      "};
}  // namespace

Integer Morv::total(Integer J) const {
  return static_cast<Integer>(SCORE[J][1] + SCORE[J][2] + SCORE[J][3]);
}

// Equal totals: the higher player number wins. A game ended by the word file running out names
// its leader, target reached or not, unless nobody has scored.
Integer Morv::winner() const {
  Integer WINNER = 0, WINTOT = 0;
  for (Integer J = 1; J <= NP; ++J) {
    const Integer TOT = total(J);
    if ((TOT >= NWIN || ENDGAME) && TOT >= WINTOT && TOT > 0) {
      WINNER = J;
      WINTOT = TOT;
    }
  }
  return WINNER;
}

void Morv::SHOWSCORE() {
  pc::Console& console = pc::machine().console();
  ENTRYWIN = layout::make_window(layout::score_window(NP), WFORE, WBACK, screen::BORDER_DOUBLE,
                                 WFORE, WBACK);
  screen::TITLEWIN(ENTRYWIN, "Scores at end of round ", WFORE, WBACK, 0);
  screen::DISPWIN(ENTRYWIN);
  COLOR(WFORE, WBACK);
  console.write_line("Points awarded through round " + std::to_string(ROUND));
  console.write_line(BLANKS_11);
  COLOR(3, WBACK);
  for (const char* heading : HEADINGS) console.write_line(heading);
  console.write_line(BLANKS_11);
  COLOR(11, WBACK);
  for (Integer J = 1; J <= NP; ++J) {
    std::string name(NAM[J]);
    console.write(std::string(10 - name.size(), ' ') + name);
    for (int L = 1; L <= 3; ++L) console.write(BLANKS_11 + std::to_string(SCORE[J][L]));
    console.write(std::string(12, ' ') + std::to_string(total(J)));
    // The interior has a row for each line; ending the last one would scroll the table.
    if (J < NP) console.line_end();
  }
  const Integer WINNER = winner();
  if (WINNER > 0) {
    ENDGAME = true;
    ENTRYWIN2 = layout::make_window(layout::winner_window(NP), BARFORE, BARBACK,
                                    screen::BORDER_DOUBLE, BARFORE, BARBACK);
    screen::DISPWIN(ENTRYWIN2);
    console.write(std::string(NAM[WINNER]) + " wins!");
  }
  answers->scores_shown(*this);
  CH = answers->go_on(*this);
  screen::ZAPWIN(ENTRYWIN);
  screen::ZAPWIN(ENTRYWIN2);
  console.clear();
}

}  // namespace game
