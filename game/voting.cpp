// The third stage of a turn: every player but the chooser (or the single player) votes for the
// definition they believe is the real one; then the results are shown and the points given.
#include <string>
#include <string_view>
#include <vector>

#include "game/layout.h"
#include "game/morv.h"
#include "pc/cp437.h"
#include "pc/machine.h"

namespace game {

void Morv::vote_and_score() {
  prepare_voting_menu();
  const std::vector<Ballot> cast_by = ballots();
  const std::vector<Integer> cast = answers->votes(*this, cast_by);
  for (std::size_t i = 0; i < cast_by.size(); ++i) {
    const Integer J = cast_by[i].voter;
    GUESS[J] = i < cast.size() && can_take(J, cast[i]) ? cast[i] : NO_VOTE;
  }
  show_results();
}

// The menu's place, title and items, once per turn: item J is slot J.
void Morv::prepare_voting_menu() {
  set_menu_rectangle(layout::voting_menu(NRESP));
  MENUTITLE = "Choose a definition";
  for (int J = 1; J <= NITEMS; ++J) {
    MENUITM[J] = DEFS[J];
    MENUITM[J].capitalize();
  }
}

std::vector<Ballot> Morv::ballots() const {
  std::vector<Ballot> all;
  for (Integer J = 1; J <= NP; ++J) {
    if (!votes(J)) continue;
    Ballot& ballot = all.emplace_back(Ballot{J, {}});
    for (Integer s = 1; s <= NITEMS; ++s)
      if (can_take(J, s)) ballot.choices.push_back({s, std::string(MENUITM[s])});
  }
  return all;
}

// A vote is a slot of the menu that the voter does not own; any other answer, including none
// when the menu could not be shown, brings the menu back.
Integer Morv::take_vote(Integer J) {
  pc::Console& console = pc::machine().console();
  ENTRYWIN = layout::make_window(layout::voter_window({MC1, MR1, MC2, MR2}), BARFORE, WBACK,
                                 screen::BORDER_NONE, PFORE, PBACK);
  screen::DISPWIN(ENTRYWIN);
  hand_over();
  console.write("  " + std::string(NAM[J]) + ", press a key when ready to choose");
  CH = static_cast<char>(console.read_key().character());
  screen::GOTOWIN(1, 1);
  console.write("  " + std::string(NAM[J]) + ", enter your choice for definition of " +
                std::string(W));
  Integer vote = NO_VOTE;
  while (can_vote(J) && vote == NO_VOTE) {
    Integer choice = 0;
    CHOOSEWORDMENU(NITEMS, choice);
    if (can_take(J, choice)) vote = choice;
  }
  screen::ZAPWIN(ENTRYWIN);
  return vote;
}

// Slot s is a vote voter J may cast: an item that the menu shows, with text, and not their own.
bool Morv::can_take(Integer J, Integer s) const {
  return on_menu(s) && WHOSE[s] != J;
}

// As the menu shows it: cut to the menu's width. A definition of blanks up to there is passed over
// by the bar, and a voter offered only such would be asked again and again without a key read.
bool Morv::on_menu(Integer s) const {
  return s >= 1 && s <= NITEMS &&
         screen::offers(static_cast<std::uint8_t>(MC1), static_cast<std::uint8_t>(MR1),
                        static_cast<std::uint8_t>(MC2), static_cast<std::uint8_t>(MR2),
                        static_cast<std::size_t>(s), MENUITM[s].str());
}

// Whether the menu offers voter J anything to take. A voter offered nothing but their own
// definition and items without text misses without a vote, instead of the menu coming back for
// ever.
bool Morv::can_vote(Integer J) const {
  for (Integer s = 1; s <= NITEMS; ++s)
    if (can_take(J, s)) return true;
  return false;
}

void Morv::show_results() {
  pc::Console& console = pc::machine().console();
  hand_over();  // the results are for everyone, not for the last voter's keys
  console.clear();
  ENTRYWIN = layout::make_window(layout::results_window(NP), WFORE, WBACK, screen::BORDER_DOUBLE,
                                 BARFORE, WBACK);
  screen::DISPWIN(ENTRYWIN);
  std::vector<std::string> lines;
  auto line = [&](const std::string& text) {
    console.write_line(text);
    lines.push_back(text);
  };
  line("Correct choice was " + std::to_string(N) + ".  File definition of " + std::string(W) + ":");
  line(std::string(TRUEDEF));
  line(" ");
  for (Integer J = 1; J <= NP; ++J) {
    if (!votes(J)) continue;
    if (GUESS[J] == N) {
      line(std::string(NAM[J]) + " guessed correctly");
      ++SCORE[J][1];
    } else if (NP > 1) {
      ++SCORE[PL][3];
      Integer K = GUESS[J];
      if (WHOSE[K] > 0) {
        line(" Definition " + std::to_string(K) + " was chosen by " + std::string(NAM[J]) +
             ", point scored by " + std::string(NAM[WHOSE[K]]));
        ++SCORE[WHOSE[K]][2];
      }
    }
  }
  answers->results_shown(*this, lines);
  CH = answers->go_on(*this);
  screen::ZAPWIN(ENTRYWIN);
}

}  // namespace game
