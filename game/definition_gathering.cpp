// The second stage of a turn: the real definition, reworded by the chooser, goes into a random
// slot; the other players invent false ones; decoys of the same part of speech from the word
// file fill the remaining slots.
#include <string>

#include "game/layout.h"
#include "game/morv.h"
#include "pc/machine.h"
#include "record/word_rules.h"

namespace game {

// A slot is free when it holds one blank and nobody owns it. The owner check keeps a definition
// typed as a lone blank in its slot; the real definition's slot N is never free either.
void Morv::FIND(Integer& M) {
  M = static_cast<Integer>(pc::machine().random(NRESP) + 1);
  while (DEFS[M] != " " || WHOSE[M] != 0 || M == N) {
    ++M;
    if (M > NRESP) M = 1;
  }
}

void Morv::gather_definitions() {
  take_real_definition();
  if (NP > 2) take_invented_definitions();
  NITEMS = NP;
  find_decoys(static_cast<Integer>(record::decoys_per_menu(NP)));
  if (N > NITEMS) NITEMS = N;
}

void Morv::take_real_definition() {
  pc::Machine& pc = pc::machine();
  if (NP == 1) {
    N = static_cast<Integer>(pc.random(NRESP) + 1);
    DEFS[N] = TRUEDEF;
    return;
  }
  const std::string reworded =
      answers->rewording(*this, std::string(DEFREC.WORD), std::string(DEFREC.DEF));
  N = static_cast<Integer>(pc.random(NRESP) + 1);
  DEFS[N] = reworded;
  if (DEFS[N] <= " ") DEFS[N] = TRUEDEF;
}

std::string Morv::rephrasing_dialog(const std::string& word, const std::string& definition) {
  pc::Console& console = pc::machine().console();
  ENTRYWIN = layout::make_window(layout::REPHRASING_WINDOW, WFORE, WBACK, screen::BORDER_DOUBLE,
                                 WFORE, WBACK);
  screen::TITLEWIN(ENTRYWIN, "Rephrasing of definition by current player ", BARFORE, WBACK, 0);
  screen::DISPWIN(ENTRYWIN);
  console.write_line("The word for this round is " + word);
  COLOR(BARFORE, WBACK);
  console.write_line(definition);
  console.write_line("Enter your paraphrasing of this definition:");
  COLOR(BARFORE, PBACK);
  std::string typed = console.read_line();
  screen::ZAPWIN(ENTRYWIN);
  return typed;
}

// Each invention in player order goes into a free slot that FIND gives, owned by its player.
void Morv::take_invented_definitions() {
  const PlayerTexts invented = answers->inventions(*this, std::string(W), std::string(PART));
  for (Integer J = 1; J <= NP; ++J) {
    if (J == PL) continue;
    Integer M;
    FIND(M);
    DEFS[M] = invented[J];
    WHOSE[M] = J;
  }
}

PlayerTexts Morv::invention_dialog() {
  pc::Console& console = pc::machine().console();
  COLOR(BARFORE, PFORE);
  console.clear();
  ENTRYWIN = layout::make_window(layout::INVENTION_WINDOW, LFORE, PBACK, screen::BORDER_DOUBLE,
                                 LFORE, PBACK);
  screen::TITLEWIN(ENTRYWIN, "Definitions from other players ", BARFORE, PBACK, 0);
  screen::DISPWIN(ENTRYWIN);
  PlayerTexts typed;
  for (Integer J = 1; J <= NP; ++J) {
    if (J == PL) continue;
    hand_over();
    screen::GOTOWIN(1, 1);
    console.write_line(std::string(NAM[J]) + ", enter your definition for: " + std::string(W) +
                       " (" + std::string(PART) + ")");
    typed[J] = console.read_line();
    screen::CLEARWIN(PBACK, PBACK);
  }
  screen::ZAPWIN(ENTRYWIN);
  return typed;
}

// Each decoy is sought by a short walk through the file: steps of 1 to 5 records from a random
// start, wrapping to record 0, at most 100 records examined.
void Morv::find_decoys(Integer NFALSE) {
  pc::Machine& pc = pc::machine();
  for (int decoy = 1; decoy <= NFALSE; ++decoy) {
    bool FOUND = false;
    Integer L = 0;
    auto K = static_cast<Integer>(pc.random(LASTWORD));
    do {
      ++L;
      K = static_cast<Integer>(K + pc.random(5) + 1);
      if (K >= LASTWORD) K = 0;
      read_record(K);
      if (record::decoy_candidate(DEFREC) && DEFREC.SPEECH == PART && FLAGW[K] < ROUND) {
        FOUND = true;
        Integer M;
        FIND(M);
        ++NITEMS;
        FLAGW[K] = ROUND;
        DEFS[M] = DEFREC.DEF;
      }
    } while (!FOUND && L <= 99);
  }
}

}  // namespace game
