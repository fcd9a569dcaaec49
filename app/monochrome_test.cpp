// A whole game on a monochrome terminal shows the same words as on a colour one: every screen of
// a three-player round, each cell as the terminal's palette draws it, read as the text a player
// sees (nothing where the text is drawn in its background's colour).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/morv.h"
#include "pc/machine.h"
#include "terminal/palette.h"
#include "test_support/seated_players.h"

namespace {

using namespace test_support;

// The screen's text as `palette` shows it.
std::string seen(const pc::CellMemory& screen, const terminal::TerminalPalette& palette) {
  std::string text;
  for (int row = 1; row <= pc::SCREEN_ROWS; ++row) {
    for (int col = 1; col <= pc::SCREEN_COLS; ++col) {
      const terminal::TerminalCell cell = palette.cell(screen.ch(col, row), screen.attr(col, row));
      const bool hidden = cell.style.fore >= 0 && cell.style.fore == cell.style.back;
      text += hidden ? std::string(" ") : std::string(cell.text.data(), cell.length);
    }
    text += '\n';
  }
  return text;
}

// Every screen of one round of three players, at each wait, as `palette` shows it.
std::vector<std::string> round_as_seen(bool colour, const terminal::TerminalPalette& palette) {
  ScriptedBackend keys(colour);
  std::vector<DEFINITION> words = numbered_words(30, 30);
  GameFolder folder(words);
  game::Morv game;
  SeatedPlayers players(keys, {"ann", "bob", "cy"}, "5", words);
  std::vector<std::string> screens;
  players.observe = [&](Dialog) { screens.push_back(seen(pc::machine().screen(), palette)); };
  game::start_services(keys);
  game.SHOWTITLE();
  game.OPENFILES();
  game.INITGAME();
  game.PLAYAROUND();
  game.SHOWSCORE();
  return screens;
}

TEST(Monochrome, EveryWindowShowsTheWordsOfTheColourGame) {
  const std::vector<std::string> colour =
      round_as_seen(true, terminal::TerminalPalette(256, true, ""));
  const std::vector<std::string> monochrome =
      round_as_seen(false, terminal::TerminalPalette(0, true, ""));
  ASSERT_EQ(colour.size(), monochrome.size());
  ASSERT_GT(colour.size(), 20u);
  for (std::size_t i = 0; i < colour.size(); ++i)
    EXPECT_EQ(monochrome[i], colour[i]) << "screen " << i;
}

}  // namespace
