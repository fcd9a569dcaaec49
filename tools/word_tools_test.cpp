// The word file tool's pieces: table lines, the build of a whole table, the check, and the build
// and list round trip of the real tool.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "record/menu_rules.h"
#include "tools/word_build.h"
#include "tools/word_check.h"
#include "tools/word_supply.h"
#include "tools/word_table.h"

namespace tools {

// A diagnostic in a failed expectation, as the tool would print it.
void PrintTo(const Diagnostic& d, std::ostream* out) {
  *out << describe("table", d);
}

namespace {

// Exercises the word file code from single lines up to whole runs of the tool. The in-memory tests
// encode records with record(), join them with records() or supply(), and compare the complete
// list of messages, so an extra message or a changed order fails too. Records are numbered from 0
// and record 0 is never offered, which is why many cases begin with a filler record. The tool
// tests go through the shell and keep their files in the temporary directory.
TEST(WordTableTest, LinesBecomeRecords) {
  TableLine ok = parse_table_line("café\tnoun\ta small place\tB");
  ASSERT_TRUE(ok.record);
  EXPECT_EQ(ok.record->WORD, "caf\x82");
  EXPECT_EQ(ok.record->BOGUS, 'B');
  EXPECT_EQ(format_table_line(*ok.record), "café\tnoun\ta small place\tB");
  EXPECT_EQ(parse_table_line("word\tverb\tto do\t").record->BOGUS, ' ');
}

TEST(WordTableTest, BadLinesSayWhy) {
  // Each line breaks one rule only, so the expected problem does not depend on the order in which
  // the fields are checked.
  const std::pair<const char*, const char*> cases[] = {
      {"word\tnoun\tdefinition", "expected 4 fields separated by TABs"},
      {"word\tnoun\tdef\tB\textra", "expected 4 fields separated by TABs"},
      {"\tnoun\tdef\t", "word is empty"},
      {"abcdefghijklmnopqrstu\tnoun\tdef\t", "word is longer than 20 characters"},
      {"word\tnouns\tdef\t", "part of speech is longer than 4 characters"},
      {"word\tnoun\tdef\tX", "the mark must be B or nothing"},
      {"w€rd\tnoun\tdef\t", "word has a character outside code page 437"},
  };
  for (auto [line, problem] : cases) {
    TableLine parsed = parse_table_line(line);
    EXPECT_FALSE(parsed.record) << line;
    EXPECT_EQ(parsed.problem, problem) << line;
  }
}

// The records follow one another with no header, so a record's place in the list is the number the
// messages give it.
std::vector<std::uint8_t> records(std::initializer_list<record::RecordBytes> list) {
  std::vector<std::uint8_t> file;
  for (const auto& r : list) file.insert(file.end(), r.begin(), r.end());
  return file;
}

// The definition is fixed and never blank, so a case differs only in what it passes. The result is
// the encoded bytes, which a test can then damage.
record::RecordBytes record(const char* word, const char* speech, char bogus = ' ') {
  record::DEFINITION d;
  d.WORD = word;
  d.SPEECH = speech;
  d.DEF = "a meaning";
  d.BOGUS = bogus;
  return d.encode();
}

TEST(WordCheckTest, ReportsWhatTheGameWouldMisread) {
  record::RecordBytes damaged = record("word", "noun");
  // The lengths are overwritten in the encoded bytes. A text is stored after its length byte, so
  // WORD fills bytes 0 to 20, SPEECH 21 to 25, and DEF's length is byte 26.
  damaged[0] = 21;   // WORD length past its field
  damaged[26] = 90;  // DEF length past its field
  std::vector<std::uint8_t> file = records({record("fine", "verb"), damaged, record("odd", "adj")});
  file.push_back(0);
  // Three records of 112 bytes and one stray byte make 337. The file's length is reported first,
  // then the records in order.
  EXPECT_EQ(check_word_file(file),
            (std::vector<std::string>{
                "file: 337 bytes is not a whole number of records; the last 1 bytes are never read",
                "record 1: WORD length 21 is past its 20 characters",
                "record 1: DEF length 90 is past its 80 characters",
                "record 2: part of speech \"adj\" is neither noun nor verb"}));
  EXPECT_TRUE(check_word_file(records({record("fine", "noun"), record("good", "verb")})).empty());
}

TEST(WordCheckTest, MoreRecordsThanTheMarksHold) {
  std::vector<std::uint8_t> file;
  // One record more than the 4001 that can be played, the smallest file that gets this message.
  for (int i = 0; i < 4002; ++i) {
    auto r = record("w", "noun");
    file.insert(file.end(), r.begin(), r.end());
  }
  EXPECT_EQ(check_word_file(file),
            std::vector<std::string>{"file: 4002 records; only the first 4001 are played"});
}

// A file the game cannot play: it offers neither record 0 nor a deleted or invented record.
TEST(WordCheckTest, NoWordToPlay) {
  const std::string none =
      "file: no word to play: every record after record 0 is deleted (XXXX), "
      "invented (B) or blank";
  // With no record or only record 0 the message gives the count; from two records on it says why
  // the later ones cannot be offered.
  const struct {
    const char* what;
    std::vector<std::uint8_t> file;
    std::vector<std::string> problems;
  } cases[] = {
      {"empty", {}, {"file: no word to play: 0 records, and the game never offers record 0"}},
      {"record 0 only",
       records({record("only", "noun")}),
       {"file: no word to play: 1 record, and the game never offers record 0"}},
      {"deleted and invented",
       records({record("first", "noun"), record("XXXX", "noun"), record("fib", "verb", 'B')}),
       {none}},
      {"an invented record 0, then a word",
       records({record("fib", "verb", 'B'), record("w", "noun")}),
       {}},
      {"a deleted record, then a word",
       records({record("w", "noun"), record("XXXX", "noun"), record("word", "verb")}),
       {}},
  };
  for (const auto& c : cases) EXPECT_EQ(check_word_file(c.file), c.problems) << c.what;
}

// A word or a definition that shows nothing (empty, or only blanks, NULs and 255s), which a build
// refuses, is reported by record whatever its marks, and the game never offers it.
TEST(WordCheckTest, RecordsWithoutAWordOrADefinitionAreReported) {
  // Takes string_views so that embedded NULs reach the record; a plain C string would end at the
  // first one. The part of speech is valid, so only the blank texts are reported.
  auto blank = [](std::string_view w, std::string_view def, char bogus = ' ') {
    record::DEFINITION d;
    d.WORD = w;
    d.SPEECH = "noun";
    d.DEF = def;
    d.BOGUS = bogus;
    return d.encode();
  };
  using namespace std::string_view_literals;
  // Record 0 is a good noun but is never offered, and records 1 to 7 all lack a word or a
  // definition, so nothing is left to play. Record 5 lacks both and is reported twice, WORD first.
  std::vector<std::uint8_t> file =
      records({record("first", "noun"), blank("", "a meaning"), blank("   ", "a meaning"),
               blank("word", ""), blank("word", " \xFF "), blank("\0\0"sv, "\0"sv),
               blank("fib", "", 'B'), blank("XXXX", " ")});
  const std::vector<std::string> reported = {
      "record 1: WORD is empty",     "record 2: WORD is all blanks", "record 3: DEF is empty",
      "record 4: DEF is all blanks", "record 5: WORD is all blanks", "record 5: DEF is all blanks",
      "record 6: DEF is empty",      "record 7: DEF is all blanks",
  };
  std::vector<std::string> unplayable = reported;
  unplayable.push_back(
      "file: no word to play: every record after record 0 is deleted (XXXX), invented (B) or "
      "blank");
  EXPECT_EQ(check_word_file(file), unplayable);
  // One playable record at the end removes the message about the whole file, while those about
  // single records stay.
  const record::RecordBytes fine = record("word", "verb");
  file.insert(file.end(), fine.begin(), fine.end());
  EXPECT_EQ(check_word_file(file), reported);
}

// The only word past the 4001 records drawn is never offered.
TEST(WordCheckTest, AWordPastTheDrawnRecordsIsNoWordToPlay) {
  std::vector<std::uint8_t> file;
  // Records 0 to 4000 are invented and only record 4001 is real, one past the last that can be
  // drawn, so both messages are due.
  for (int i = 0; i < 4002; ++i) {
    auto r = record("w", "noun", i < 4001 ? 'B' : ' ');
    file.insert(file.end(), r.begin(), r.end());
  }
  EXPECT_EQ(check_word_file(file),
            (std::vector<std::string>{"file: 4002 records; only the first 4001 are played",
                                      "file: no word to play: every record after record 0 is "
                                      "deleted (XXXX), invented (B) or blank"}));
}

// What a build refuses, by the table's own line numbers: comments and blank lines count.
TEST(WordBuildTest, ErrorsByLineOfTheTable) {
  // An expected error holds the table's line, or 0 for the table as a whole, then a position in
  // the line, or 0 for none. The position counts characters from 1: in the invalid UTF-8 case
  // ñandú and its TAB are 1 to 6, noun and its TAB 7 to 11, "a b" 12 to 14, so the bad bytes stand
  // at 15. Counted in bytes it would be 17.
  const std::string word = "word\tnoun\ta meaning\t\n", decoy = "fib\tverb\ta meaning\tB\n";
  const struct {
    const char* what;
    std::string table;
    std::vector<Diagnostic> errors;
  } cases[] = {
      {"a fine table", word + word, {}},
      {"another part of speech",
       "# words\n\n" + word + "odd\tadj\tstrange\t\n",
       {{4, 0, "part of speech \"adj\" is neither noun nor verb"}}},
      {"a word past its field",
       word + "\r\n" + std::string(21, 'w') + "\tnoun\tx\t\r\n",
       {{3, 0, "word is longer than 20 characters"}}},
      {"invalid UTF-8",
       "\xEF\xBB\xBF" + word + "ñandú\tnoun\ta b\xE2\x82ird\t\n",
       {{2, 15, "invalid UTF-8"}}},
      {"a line that is no record",
       word + "#a comment\n  \nwithout tabs\n" + word,
       {{4, 0, "expected 4 fields separated by TABs"}}},
      {"an empty table",
       "# nothing yet\n",
       {{0, 0, "no word to play: 0 records, and the game never offers record 0"}}},
      {"decoys only",
       word + decoy + decoy,
       {{0, 0,
         "no word to play: every record after record 0 is deleted (XXXX), invented (B) or "
         "blank"}}},
      {"a blank word and a blank definition",
       word + "   \tnoun\ta meaning\t\n" + "w\tverb\t\xC2\xA0 \t\n",
       {{2, 0, "WORD is all blanks"}, {3, 0, "DEF is all blanks"}}},
      // Whether a table has a word to play is said only of a table of records.
      {"decoys and a bad line",
       word + decoy + "bad\n",
       {{3, 0, "expected 4 fields separated by TABs"}}},
  };
  for (const auto& c : cases) {
    WordBuild built = build_word_file(c.table);
    EXPECT_EQ(built.errors, c.errors) << c.what;
    for (const Diagnostic& d : built.warnings) EXPECT_EQ(d.line, 0) << c.what << ": " << d.reason;
  }
  // Records keep the order of the table, and equal lines are not merged.
  EXPECT_EQ(build_word_file(word + decoy + word).file,
            records({record("word", "noun"), record("fib", "verb", 'B'), record("word", "noun")}));
}

TEST(WordBuildTest, TooManyRecords) {
  std::string table;
  for (int i = 0; i < 4002; ++i) table += "w\tnoun\tx\t\n";
  EXPECT_EQ(build_word_file(table).errors,
            (std::vector<Diagnostic>{{0, 0, "4002 records; only the first 4001 are played"}}));
}

TEST(WordBuildTest, DefinitionsPastTheMenuAreWarnedOf) {
  std::string table = "a\tnoun\t" + std::string(70, 'x') + "\t\n\nb\tverb\t" +
                      std::string(69, 'x') + "é\xC3\xA9\t\n";  // 71 characters in 73 bytes
  WordBuild built = build_word_file(table);
  EXPECT_TRUE(built.errors.empty());
  EXPECT_EQ(built.warnings,
            (std::vector<Diagnostic>{
                {3, 0, "warning: the definition is 71 characters; the voting menu shows 70"},
                {0, 0, "warning: 1 verb; full voting menus in a game of 5 players need 25"}}));
  // Warnings do not hold back the file: both records are there, 112 bytes each.
  EXPECT_EQ(built.file.size(), 2u * 112);
}

// The real tool, as the build runs it: build, list and check on a small table.
// A file of `nouns` and `verbs` real records after a first noun, then `extra`.
std::vector<std::uint8_t> supply(int nouns, int verbs,
                                 const std::vector<record::RecordBytes>& extra = {}) {
  // This noun counts towards the supply, so supply(24, 25) holds 25 nouns and 25 verbs.
  std::vector<std::uint8_t> file = records({record("first", "noun")});
  for (int i = 0; i < nouns + verbs; ++i) {
    const record::RecordBytes r = record(i < nouns ? "noun" : "verb", i < nouns ? "noun" : "verb");
    file.insert(file.end(), r.begin(), r.end());
  }
  for (const auto& r : extra) file.insert(file.end(), r.begin(), r.end());
  return file;
}

// Full menus need 25 records of a part of speech; record 0 and invented records can be decoys,
// deleted records cannot, and a part of speech never played as a word needs none.
TEST(WordSupplyTest, TooFewRecordsOfAPartOfSpeechAreWarnedOf) {
  const std::string nouns = "warning: 24 nouns; full voting menus in a game of 5 players need 25";
  const std::string verbs = "warning: 24 verbs; full voting menus in a game of 5 players need 25";
  // The limit is tested from both sides: supply(23, 25) has 24 nouns and is warned of, and one
  // invented noun brings it to 25. A deleted noun leaves it at 24.
  const struct {
    const char* what;
    std::vector<std::uint8_t> file;
    std::vector<std::string> warnings;
  } cases[] = {
      {"exactly enough", supply(24, 25), {}},
      {"one noun too few", supply(23, 25), {nouns}},
      {"one verb too few", supply(24, 24), {verbs}},
      {"one too few of each", supply(23, 24), {nouns, verbs}},
      {"an invented noun is a decoy", supply(23, 25, {record("fib", "noun", 'B')}), {}},
      {"a deleted noun is none", supply(23, 25, {record("XXXX", "noun")}), {nouns}},
      {"no verb to play", supply(24, 0, {record("fib", "verb", 'B')}), {}},
      {"one verb",
       supply(24, 1),
       {"warning: 1 verb; full voting menus in a game of 5 players need 25"}},
  };
  for (const auto& c : cases) EXPECT_EQ(short_supply_warnings(c.file), c.warnings) << c.what;
}

// The README and the manual page give the minimum the warning counts with.
TEST(WordSupplyTest, TheDocumentsGiveTheMinimum) {
  constexpr record::FullMenus NEEDED = record::records_for_full_menus();
  // The paths are relative, so the test must run in a directory beside man. A document that cannot
  // be opened gives an empty text and fails both searches.
  for (const char* document : {"../README.md", "../man/morv-words.1"}) {
    std::stringstream text;
    text << std::ifstream(document).rdbuf();
    std::string words = text.str();
    // A phrase may be wrapped over two lines in the document; with spaces for line ends it is
    // still found.
    for (char& c : words)
      if (c == '\n') c = ' ';
    EXPECT_NE(words.find("at least " + std::to_string(NEEDED.records) + " "), std::string::npos)
        << document;
    EXPECT_NE(words.find("a round of " + std::to_string(NEEDED.players) + " players"),
              std::string::npos)
        << document;
  }
}

TEST(MorvWordsTool, BuildListCheckRoundTrip) {
  const std::string dir = ::testing::TempDir();
  const std::string table = dir + "/fixture.tsv", file = dir + "/fixture.dat",
                    listed = dir + "/listed.tsv";
  const std::string text =
      "abscond\tverb\tto leave in secret\t\nabscond\tverb\tto dig a hole\tB\n"
      "ñandú\tnoun\ta large flightless bird\t\n";
  // The temporary stream closes at the end of this statement, so the whole table is on disk before
  // the tool reads it.
  std::ofstream(table) << text;
  const std::string tool = MORV_WORDS;
  ASSERT_EQ(std::system((tool + " build " + table + " " + file).c_str()), 0);
  EXPECT_EQ(std::system((tool + " check " + file + " >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((tool + " list " + file + " > " + listed).c_str()), 0);
  std::stringstream back;
  back << std::ifstream(listed).rdbuf();
  // The lists can be equal because the table is already in the form that format_table_line writes,
  // with a TAB before the empty mark and no comments or blank lines.
  EXPECT_EQ(back.str(), text);
  // The three records take 336 bytes; one more leaves a partial record, which the check must
  // report by its exit status.
  std::ofstream(file, std::ios::app) << "x";
  EXPECT_NE(std::system((tool + " check " + file + " >/dev/null").c_str()), 0);
  std::ofstream(table, std::ios::app) << "bad line\n";
  EXPECT_NE(std::system((tool + " build " + table + " " + file + " 2>/dev/null").c_str()), 0);
}

// std::system returns a wait status, not the exit code itself. A command that did not exit
// normally gives -1, which matches neither the 0 nor the 1 the tests expect.
int exit_status(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Neither a FIFO nor an endless device can hold the tool up: both are refused at once.
TEST(MorvWordsTool, SpecialFilesAreRefusedWithoutWaiting) {
  const std::string fifo = ::testing::TempDir() + "/words.fifo";
  // A FIFO left by an interrupted run would make mkfifo fail.
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Nobody writes to the FIFO, so a plain blocking open would wait, and /dev/zero has no end. A
  // tool held up by either is stopped by timeout, which then exits with 124, so the expected 1 can
  // only be a refusal in time.
  for (const std::string& name : {fifo, std::string("/dev/zero")})
    for (const char* command : {" check ", " list "})
      EXPECT_EQ(exit_status("timeout 10 " + std::string(MORV_WORDS) + command + name +
                            " >/dev/null 2>&1"),
                1)
          << command << name;
  std::remove(fifo.c_str());
}

// A file longer than the game can play: the first 4001 records are listed, and the tool says so.
TEST(MorvWordsTool, ListsAtMostThePlayableRecords) {
  const std::string dir = ::testing::TempDir();
  const std::string file = dir + "/long.dat", listed = dir + "/long.tsv", said = dir + "/long.err";
  {
    // The inner block closes the stream, so all 4003 records are written out before the tool
    // starts.
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 4003; ++i) {
      auto r = record("w", "noun");
      out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
    }
  }
  // Extra records are no failure for list: it exits with 0 and puts its note on stderr, apart from
  // the table.
  ASSERT_EQ(exit_status(std::string(MORV_WORDS) + " list " + file + " >" + listed + " 2>" + said),
            0);
  std::ifstream in(listed);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 4001);
  std::stringstream message;
  message << std::ifstream(said).rdbuf();
  // The note counts all 4003 records in the file, although only 4001 lines were listed.
  EXPECT_EQ(message.str(),
            "morv-words: " + file + ": 4003 records; only the first 4001 are played and listed\n");
}

}  // namespace
}  // namespace tools
