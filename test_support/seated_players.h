// Players seated at the scripted keyboard for whole games played headless: a word file and title
// image in a folder of their own, and players who read the screen at every wait, tell which
// dialog is asking, and answer it as the test wants.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "record/definition.h"
#include "test_support/scripted_backend.h"

namespace game {
class Morv;
}

namespace test_support {

using game::Morv;
using record::DEFINITION;

// A folder holding word1.dat and morv.scr, made the current directory while it lives.
class GameFolder {
 public:
  explicit GameFolder(const std::vector<DEFINITION>& words, bool with_title = true);
  ~GameFolder();
  const std::string& path() const { return path_; }

 private:
  std::string path_, previous_;
};

DEFINITION word(const char* w, const char* speech, const char* def, char bogus = ' ');

// `nouns` nouns and `verbs` verbs, "noun1" meaning "meaning of noun1" and so on, after a record 0
// that the draw never offers.
std::vector<DEFINITION> numbered_words(int nouns, int verbs);

// Runs the setup dialog for the players `names` (target 5) on a started machine, and leaves the
// game in round 1 with player 1 choosing.
void set_up_round_one(Morv& game, test_support::ScriptedBackend& keys,
                      const std::vector<std::string>& names);

// "p1", "p2", … "pN".
std::vector<std::string> numbered_players(int n);

enum class Dialog {
  TITLE,
  PLAYERS,
  NAME,
  TARGET,
  WORD_MENU,
  NEW_WORD,
  SPEECH,
  NEW_DEFINITION,
  REPHRASE,
  INVENT,
  READY,
  VOTE_MENU,
  RESULTS,
  SCORES,
  NO_WORDS,
  UNKNOWN
};

// What a voter sees in the voting menu.
struct VoterView {
  int voter;
  int attempt;                     // 1 for the first showing of the menu in this vote
  std::vector<std::string> items;  // row texts of the menu, trailing blanks removed
  int real;                        // row of the real definition, 0 when not found
  std::map<int, int> invented_by;  // row -> player whose definition it is
};

class SeatedPlayers {
 public:
  SeatedPlayers(test_support::ScriptedBackend& keys, std::vector<std::string> names,
                std::string target, const std::vector<DEFINITION>& words);

  // Answers, each with a default: the first candidate, the file's definition kept, an invention
  // "Made up by NAME", a vote for the real definition.
  std::function<int(int chooser)> word_row = [](int) { return 1; };
  std::function<std::string(int chooser)> rewording = [](int) { return ""; };
  std::function<std::string(int player, const std::string& word)> invention;
  std::function<int(const VoterView&)> vote = [](const VoterView& b) { return b.real; };
  // For a word of one's own: word, part-of-speech answers in order, definition.
  std::vector<std::string> own_word = {"zorbit", "noun", "a made-up thing"};

  // Called at every wait with the dialog that asks, before it is answered.
  std::function<void(Dialog)> observe = [](Dialog) {};

  const std::vector<std::string>& names() const { return names_; }
  int turns() const { return turns_; }
  std::vector<std::string> results, score_tables;  // screen pictures at those dialogs

 private:
  void answer();
  Dialog dialog() const;
  int player_named(const std::string& line, const std::string& text) const;
  pc::Key choose_row(int row);
  void type(const std::string& text) { keys_.type(text + "\n"); }

  test_support::ScriptedBackend& keys_;
  std::vector<std::string> names_;
  std::string target_;
  std::map<std::string, std::string> meaning_;  // word -> its definition in the file
  int turns_ = 0;
  int chooser_ = 0;
  std::string real_;  // the real definition of the turn, as typed or from the file
  std::map<std::string, int> invented_;  // definition text -> player
  int voter_ = 0, attempt_ = 0;
  int target_row_ = 0, downs_ = 0;
  bool last_enter_ = false;
  std::size_t speech_answer_ = 0;
};

}  // namespace test_support
