// The game: all of its state in one object, Morv, whose fields carry the game's own names, and its
// procedures as that object's member functions. Arrays indexed from 1 in the game's rules are
// indexed from 1 here too; their element 0 is not used.
//
// A game runs as one main sequence: the title screen, the word file opened, the setup dialog,
// then rounds until some player's total reaches the score needed to win. In every round each
// player in turn is the chooser: they pick an obscure word and reword its definition, the others
// invent false ones, decoys come from the word file, and everyone else votes for the real one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/answers.h"
#include "game/keyboard_answers.h"
#include "game/layout.h"
#include "pc/backend.h"
#include "pc/file.h"
#include "pc/short_string.h"
#include "record/definition.h"
#include "record/menu_rules.h"
#include "screen/menu.h"
#include "screen/window.h"
#include "version.h"

namespace game {

using pc::ShortString;
using record::DEFINITION;
using record::MAX_RECORDS;
using record::RECORD_SIZE;
using record::RecordBytes;
using Colour = std::uint8_t;

// What the title screen writes over its image.
inline const std::string VERSION_TEXT = std::string("Ver ") + MORV_VERSION;

constexpr int MAX_PLAYERS = record::MOST_PLAYERS;
constexpr Integer NO_VOTE = 0;  // GUESS of a voter who cast no vote: a miss

class Morv {
 public:
  Morv() = default;
  Morv(const Morv&) = delete;
  Morv& operator=(const Morv&) = delete;

  // Runs the main sequence on a started machine (start_services) and gives the exit status.
  int run();

  // Where the title screen and the word file are read from.
  std::string title_file = "morv.scr", word_file = "word1.dat";
  // Where the players' answers come from: the keyboard unless a party takes them.
  KeyboardAnswers keyboard{*this};
  Answers* answers = &keyboard;

  // Setup and players.
  Integer NP = 0;
  std::array<ShortString<NAME_WIDTH>, MAX_PLAYERS + 1> NAM;
  Integer NWIN = 0;
  Integer NRESP = 0;
  Colour WFORE = 0, WBACK = 0, BARFORE = 0, BARBACK = 0, LFORE = 0, PFORE = 0, PBACK = 0;
  Integer ROUND = 0;
  bool ENDGAME = false;
  // SCORE[p][c]: 1 picked the real definition, 2 fooled another player, 3 a voter missed the
  // real definition in p's turn as chooser.
  std::array<std::array<Integer, 4>, MAX_PLAYERS + 1> SCORE{};

  // The word file and its usage marks: 0 unused, r drawn in round r, 100 played as a word.
  pc::File FILE1;
  Integer LASTWORD = 0;
  std::array<Integer, MAX_RECORDS> FLAGW{};
  DEFINITION DEFREC;

  // The turn being played.
  ShortString<record::WORD_WIDTH> W;
  Integer N = 0;
  std::array<ShortString<record::DEF_WIDTH>, MAX_SLOTS + 1> DEFS;  // a slot of one blank is empty
  std::array<screen::MENUSTRING, MAX_SLOTS + 1> MENUITM;
  ShortString<30> MENUTITLE;
  Integer NITEMS = 0;
  Integer MR1 = 0, MC1 = 0, MR2 = 0, MC2 = 0;
  screen::WINDOWPTR ENTRYWIN = nullptr;
  screen::WINDOWPTR ENTRYWIN2 = nullptr;
  char CH = 0;

  // The round's working state, shared by the three stages of a turn.
  Integer PL = 0;
  std::array<Integer, 4> CHOICE{};
  std::array<Integer, MAX_SLOTS + 1> WHOSE{};
  std::array<Integer, MAX_SLOTS + 1> GUESS{};
  ShortString<record::SPEECH_WIDTH> PART;
  ShortString<record::DEF_WIDTH> TRUEDEF;

  void COLOR(Integer FGD, Integer BKD);
  void SHOWTITLE();
  void OPENFILES();
  void INITGAME();
  // The names window, NP rows, each name asked of `answers` in it; left open in ENTRYWIN for the
  // score question.
  void names_dialog();
  // The keyboard's question for the number of players.
  Integer number_of_players_dialog();
  void PLAYAROUND();
  void SHOWSCORE();
  // Player J's points in all three kinds.
  Integer total(Integer J) const;
  // The player the score table names as the winner, 0 for none yet.
  Integer winner() const;
  void CHOOSEWORDMENU(Integer MENUITEMS, Integer& USRCHOICE);
  // The menu that CHOOSEWORDMENU runs, over MENUITM[1..MENUITEMS], built but not shown.
  screen::MENUPTR build_menu(Integer MENUITEMS) const;
  void FIND(Integer& M);
  // Before a prompt for another player than the last answer's: drops the keys typed ahead, so that
  // nobody answers for someone else. One player answers every prompt and keeps them.
  void hand_over();
  // MR1, MC1, MR2 and MC2: the interior of the next menu that CHOOSEWORDMENU runs.
  void set_menu_rectangle(const layout::Rect& menu);

  // Reads record k of the word file into DEFREC.
  void read_record(Integer k);

  // The stages of a turn and their parts.
  // Word selection.
  bool choose_word();  // false when the word file has no word left to offer
  bool draw_candidates();
  bool draw_from_what_is_left(std::vector<Integer> available);
  // The chooser's pick among the candidates drawn: a candidate with a record, OWN_WORD_ITEM or
  // MORE_WORDS_ITEM; no pick, or a blank row, takes the first candidate.
  Integer pick_word();
  Candidates candidates();
  std::optional<Word> new_word_dialog();
  void announce_no_words_left();
  bool playable(Integer k);
  // Definition gathering.
  void gather_definitions();
  void take_real_definition();
  void take_invented_definitions();
  // The keyboard's dialogs for them: the rephrasing window and the other players' window.
  std::string rephrasing_dialog(const std::string& word, const std::string& definition);
  PlayerTexts invention_dialog();
  void find_decoys(Integer NFALSE);
  // Voting and scoring.
  void vote_and_score();
  void prepare_voting_menu();
  // What each voter may vote for.
  std::vector<Ballot> ballots() const;
  // Voter J's vote at the keyboard.
  Integer take_vote(Integer J);
  bool can_take(Integer J, Integer s) const;
  // Slot s is an item that the voting menu shows, with text.
  bool on_menu(Integer s) const;
  bool can_vote(Integer J) const;
  void show_results();
  bool votes(Integer J) const { return NP == 1 || J != PL; }

 private:
  std::vector<Integer> offered_;  // candidates this round has shown, for a file running short
};

// Starts the PC's services in their order: the machine on `backend`, the stop on running out of
// memory, the window unit and the menu unit.
void start_services(pc::Backend& backend);

}  // namespace game
