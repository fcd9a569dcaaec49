// The title screen and the word file: the image copy, the version text, record reading, and the
// stops for missing files and reads past the end.
#include <gtest/gtest.h>

#include <fstream>

#include "game/morv.h"
#include "pc/machine.h"
#include "test_support/screen_text.h"
#include "test_support/seated_players.h"

namespace game {
namespace {

using namespace test_support;

// Exercises the title screen, the word file and the layout of its records against real files in a
// temporary game folder. The fixture starts the services on scripted keys before each test, and a
// test that needs a fresh screen starts them again. A stop of the program arrives as an exception,
// which status_of turns into a number that tests can compare.
class WordFileTest : public ::testing::Test {
 protected:
  test_support::ScriptedBackend keys;
  Morv game;
  void SetUp() override { start_services(keys); }
  // Plays `action` and gives the status it ended the program with, -1 when it did not.
  template <class Action>
  int status_of(Action action) {
    // The text check does not abort on failure, so the status is still returned and compared by
    // the caller.
    try {
      action();
    } catch (const test_support::Terminated& end) {
      EXPECT_EQ(end.text.substr(0, 14), "Runtime error ");
      return end.status;
    }
    return -1;
  }
  static void write_title(std::size_t bytes) {
    // Bytes alternate as in cell memory, character then attribute: even offsets hold X and odd
    // ones 0x4E, so a copy shifted by one byte would show.
    std::ofstream title("morv.scr", std::ios::binary);
    for (std::size_t i = 0; i < bytes; ++i) title.put(i % 2 ? '\x4E' : 'X');
  }
};

TEST_F(WordFileTest, TitleImageFillsTheScreenAndTheVersionTextCoversIt) {
  struct Case {
    std::size_t bytes;
    // Counted from 1, at 160 bytes a row: 320 bytes reach row 2, 4000 fill all 25, and 6000 are
    // cut at the size of the cell memory.
    int last_changed_row;
  };
  for (Case c : {Case{4000, 25}, Case{320, 2}, Case{6000, 25}}) {
    GameFolder folder({}, false);
    write_title(c.bytes);
    // A restart for each case, or the rows below the 320-byte image would still hold the X's of
    // the 4000-byte one.
    start_services(keys);
    keys.press(pc::keys::F1);  // any key, an extended one too
    game.SHOWTITLE();
    const pc::CellMemory& screen = pc::machine().screen();
    EXPECT_EQ(test_support::row_text(screen, c.last_changed_row, 1, 3), "XXX") << c.bytes;
    EXPECT_EQ(screen.attr(1, 1), 0x4E) << c.bytes;
    if (c.last_changed_row < 25) {
      EXPECT_EQ(test_support::row_text(screen, c.last_changed_row + 1, 1, 3), "   ") << c.bytes;
    }
    // The version text covers the image from its column on, and no further.
    const int row = layout::VERSION_ROW, from = layout::VERSION_COLUMN;
    const int to = from + static_cast<int>(VERSION_TEXT.size()) - 1;
    // What borders the version text depends on whether the image reaches that row: X when it does,
    // a blank when it stops above.
    const std::string image = c.last_changed_row >= row ? "X" : " ";
    std::string expected = image;
    expected.append(VERSION_TEXT).append(image);
    EXPECT_EQ(test_support::row_text(screen, row, from - 1, to + 1), expected) << c.bytes;
    EXPECT_EQ(screen.attr(from, row), 0x07) << c.bytes;  // the console colour, not the image's
    EXPECT_EQ(keys.keys_left(), 0u);
  }
}

TEST_F(WordFileTest, MissingFilesStopWithError2) {
  GameFolder no_title({}, false);
  EXPECT_EQ(status_of([&] { game.SHOWTITLE(); }), 2);
  // The title is opened before any cell is written, so a failed open leaves the screen as it was.
  EXPECT_EQ(test_support::screen_lines(pc::machine().screen())[0], "");  // nothing was shown
  std::remove("word1.dat");
  EXPECT_EQ(status_of([&] { game.OPENFILES(); }), 2);
}

TEST_F(WordFileTest, MissingWordFileStopsAfterTheTitleAndItsKey) {
  GameFolder folder({});
  std::remove("word1.dat");
  keys.press(pc::keys::ENTER);
  EXPECT_EQ(status_of([&] { game.run(); }), 2);
  // The key was consumed, so the stop came after the title's wait and not before it.
  EXPECT_EQ(keys.keys_left(), 0u);
  const int from = layout::VERSION_COLUMN;
  EXPECT_EQ(test_support::row_text(pc::machine().screen(), layout::VERSION_ROW, from,
                                   from + static_cast<int>(VERSION_TEXT.size()) - 1),
            VERSION_TEXT);
}

// Files of 113 and 225 bytes: a partial record at the end is never counted nor read.
TEST_F(WordFileTest, RecordsAreReadByNumber) {
  const std::vector<DEFINITION> words = {word("first", "noun", "at byte 0"),
                                         word("second", "verb", "at byte 112")};
  for (std::size_t records = 1; records <= words.size(); ++records) {
    GameFolder folder({words.begin(), words.begin() + static_cast<std::ptrdiff_t>(records)});
    // The stray byte makes 113 / 112 = 1 and 225 / 112 = 2 by whole division, so the count ignores
    // it.
    std::ofstream("word1.dat", std::ios::app) << "z";
    game.OPENFILES();
    EXPECT_EQ(game.LASTWORD, static_cast<Integer>(records));
    const auto last = static_cast<Integer>(records - 1);
    // Last record first, then record 0: each read seeks from the start of the file, so the order
    // of reads does not matter.
    game.read_record(last);
    EXPECT_EQ(game.DEFREC.WORD, words[records - 1].WORD);
    game.read_record(0);
    EXPECT_EQ(game.DEFREC.DEF, "at byte 0");
    // Record numbers start at 0, so this asks for the one past the last; only the stray byte is
    // there, and the short read ends with error 100.
    EXPECT_EQ(status_of([&] { game.read_record(static_cast<Integer>(records)); }), 100);
    // The same game serves both passes, so its file is closed before the next folder is opened.
    game.FILE1.close();
  }
}

TEST_F(WordFileTest, AWordFileLongerThanTheMarksPlaysItsFirst4001Records) {
  GameFolder folder(std::vector<DEFINITION>(4005, word("w", "noun", "d")));
  // Nonzero marks beforehand, so the zeros below prove that opening clears them up to the last
  // index, 4000.
  game.FLAGW.fill(7);
  game.OPENFILES();
  EXPECT_EQ(game.LASTWORD, 4001);
  EXPECT_EQ(game.FLAGW[0], 0);
  EXPECT_EQ(game.FLAGW[4000], 0);
}

TEST_F(WordFileTest, AnEmptyWordFileStopsWithError100AtTheFirstDraw) {
  GameFolder folder({});
  SeatedPlayers players(keys, {"ann", "bob"}, "5", {});
  // Setup completes first; with no records counted, the draw reads record 0 at once instead of
  // picking at random, and that read fails.
  EXPECT_EQ(status_of([&] { game.run(); }), 100);
}

TEST(DefinitionRecord, LengthBytesPastTheFieldReadAsTheFullField) {
  DEFINITION d = word("abc", "noun", "meaning");
  RecordBytes bytes = d.encode();
  bytes[0] = 200;  // WORD claims 200 characters
  bytes[21] = 9;   // SPEECH claims 9
  DEFINITION read = DEFINITION::decode(bytes);
  EXPECT_EQ(read.WORD.size(), 20u);
  // Only the first three characters are compared, since the clamped length also takes in the 17
  // bytes after the word.
  EXPECT_EQ(read.WORD.str().substr(0, 3), "abc");
  EXPECT_EQ(read.SPEECH.str(), std::string("noun", 4));
  EXPECT_EQ(read.DEF, "meaning");
}

// Each text is a length byte followed by a field of fixed width, so offsets never depend on the
// contents: 0 + 1 + 20 = 21 for SPEECH, and 21 + 1 + 4 = 26 for DEF.
TEST(DefinitionRecord, LayoutOfTheFields) {
  DEFINITION d = word("xx", "verb", "def", 'B');
  RecordBytes bytes = d.encode();
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 'x');
  EXPECT_EQ(bytes[21], 4);
  EXPECT_EQ(bytes[22], 'v');
  EXPECT_EQ(bytes[26], 3);
  EXPECT_EQ(bytes[27], 'd');
  EXPECT_EQ(bytes[107], 'B');
  EXPECT_EQ(DEFINITION::decode(bytes).BOGUS, 'B');
}

}  // namespace
}  // namespace game
