// The third stage of a turn: every player but the chooser (or the single player) votes for the
// definition they believe is the real one; then the results are shown and the points given.
#include <string>

#include "game/morv.h"
#include "pc/machine.h"

namespace game {

void Morv::vote_and_score() {
  prepare_voting_menu();
  for (Integer J = 1; J <= NP; ++J)
    if (votes(J)) take_vote(J);
  show_results();
}

// The menu's place, title and items, once per turn: item J is slot J.
void Morv::prepare_voting_menu() {
  MR1 = 10;
  MC1 = 2;
  MR2 = static_cast<Integer>(MR1 + NRESP - 1);
  MC2 = 72;
  MENUTITLE = "Choose a definition";
  for (int J = 1; J <= NITEMS; ++J) {
    MENUITM[J] = DEFS[J];
    MENUITM[J].capitalize();
  }
}

// A vote is a slot of the menu that the voter does not own; any other answer, including none
// when the menu could not be shown, brings the menu back.
void Morv::take_vote(Integer J) {
  pc::Console& console = pc::machine().console();
  ENTRYWIN = screen::MAKEWIN(static_cast<std::uint8_t>(MC1 - 1), static_cast<std::uint8_t>(MR1 - 3),
                             static_cast<std::uint8_t>(MC2 + 1), static_cast<std::uint8_t>(MR1 - 1),
                             6, 7, BARFORE, WBACK, screen::BORDER_NONE, PFORE, PBACK);
  screen::DISPWIN(ENTRYWIN);
  console.write("  " + std::string(NAM[J]) + ", press a key when ready to choose");
  CH = static_cast<char>(console.read_key().character());
  screen::GOTOWIN(1, 1);
  console.write("  " + std::string(NAM[J]) + ", enter your choice for definition of " +
                std::string(W));
  GUESS[J] = can_vote(J) ? Integer{0} : forced_miss(J);
  while (GUESS[J] <= 0) {
    Integer choice = 0;
    CHOOSEWORDMENU(NITEMS, choice);
    if (choice >= 1 && choice <= NITEMS && WHOSE[choice] != J) GUESS[J] = choice;
  }
  screen::ZAPWIN(ENTRYWIN);
}

// Whether the menu lets voter J reach a slot that is not theirs: a shown, non-empty item, or
// item 1, which leaving the menu chooses.
bool Morv::can_vote(Integer J) const {
  if (WHOSE[1] != J) return true;
  for (int r = 1; r <= NITEMS && r <= MR2 - MR1 + 1; ++r)
    if (!MENUITM[r].empty() && WHOSE[r] != J) return true;
  return false;
}

// The vote of a voter whom the menu offers only their own definition: a miss, the first slot
// that is neither theirs nor the real one, or the real one when there is no such slot.
Integer Morv::forced_miss(Integer J) const {
  for (Integer s = 1; s <= NITEMS; ++s)
    if (WHOSE[s] != J && s != N) return s;
  return N;
}

void Morv::show_results() {
  pc::Console& console = pc::machine().console();
  console.clear();
  ENTRYWIN = screen::MAKEWIN(5, 4, 78, static_cast<std::uint8_t>(NP + 10), 6, 7, WFORE, WBACK,
                             screen::BORDER_DOUBLE, BARFORE, WBACK);
  screen::DISPWIN(ENTRYWIN);
  console.write_line("Correct choice was " + std::to_string(N) + ".  File definition of " +
                     std::string(W) + ":");
  console.write_line(TRUEDEF);
  console.write_line(" ");
  for (Integer J = 1; J <= NP; ++J) {
    if (!votes(J)) continue;
    if (GUESS[J] == N) {
      console.write_line(std::string(NAM[J]) + " guessed correctly");
      ++SCORE[J][1];
    } else if (NP > 1) {
      ++SCORE[PL][3];
      Integer K = GUESS[J];
      if (WHOSE[K] > 0) {
        console.write_line(" Definition " + std::to_string(K) + " was chosen by " +
                           std::string(NAM[J]) + ", point scored by " + std::string(NAM[WHOSE[K]]));
        ++SCORE[WHOSE[K]][2];
      }
    }
  }
  CH = static_cast<char>(console.read_key().character());
  screen::ZAPWIN(ENTRYWIN);
}

}  // namespace game
