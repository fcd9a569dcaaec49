// The shipped word list: every line a valid record, definitions that fit the prompt, enough
// real words of both parts of speech and enough decoys, no duplicates, an order that lets the
// decoy walk find both parts of speech anywhere; and, where WordNet is installed, every real word
// in it with its part of speech.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/word_check.h"
#include "tools/word_table.h"

namespace {

struct Entry {
  int line;
  record::DEFINITION record;
};

std::vector<Entry> load_table() {
  std::ifstream table(WORD_TABLE);
  std::vector<Entry> entries;
  int number = 0;
  for (std::string line; std::getline(table, line);) {
    tools::TableLine parsed = tools::parse_table_line(line);
    ++number;
    EXPECT_TRUE(parsed.record) << "line " << number << ": " << parsed.problem;
    if (parsed.record) entries.push_back({number, *parsed.record});
  }
  return entries;
}

class WordListTest : public ::testing::Test {
 protected:
  std::vector<Entry> entries = load_table();
};

TEST_F(WordListTest, RecordsFitTheGame) {
  for (const Entry& e : entries) {
    EXPECT_TRUE(e.record.SPEECH == "noun" || e.record.SPEECH == "verb") << "line " << e.line;
    EXPECT_LE(e.record.DEF.size(), 70u) << "line " << e.line;  // the length the prompt asks for
    EXPECT_NE(e.record.WORD, "XXXX") << "line " << e.line;
  }
}

TEST_F(WordListTest, EnoughWordsAndDecoysWithoutDuplicates) {
  std::set<std::string> real;
  std::map<std::string, std::string> speech_of;
  int verbs = 0, decoys = 0;
  for (const Entry& e : entries) {
    std::string word(e.record.WORD);
    if (e.record.BOGUS == 'B') {
      ++decoys;
      continue;
    }
    EXPECT_TRUE(real.insert(word).second) << "duplicate " << word << " on line " << e.line;
    speech_of[word] = e.record.SPEECH;
    verbs += e.record.SPEECH == "verb";
  }
  EXPECT_GE(real.size(), 1200u);
  EXPECT_GE(verbs * 4, static_cast<int>(real.size()));
  EXPECT_GE(decoys, 250);
  for (const Entry& e : entries) {
    if (e.record.BOGUS != 'B') continue;
    EXPECT_EQ(speech_of[std::string(e.record.WORD)], std::string(e.record.SPEECH))
        << "decoy without its real word of that part of speech on line " << e.line;
  }
}

TEST_F(WordListTest, EveryFiveRecordsHoldBothPartsOfSpeech) {
  for (std::size_t k = 0; k + 5 <= entries.size(); ++k) {
    std::set<std::string> speeches;
    for (std::size_t i = k; i < k + 5; ++i) speeches.insert(std::string(entries[i].record.SPEECH));
    EXPECT_EQ(speeches.size(), 2u) << "records " << k << " to " << k + 4;
  }
}

TEST_F(WordListTest, RealWordsAreInWordNet) {
  const std::map<std::string, std::string> index = {{"noun", "/usr/share/wordnet/index.noun"},
                                                    {"verb", "/usr/share/wordnet/index.verb"}};
  std::map<std::string, std::set<std::string>> lemmas;
  for (const auto& [speech, file] : index) {
    std::ifstream in(file);
    if (!in) GTEST_SKIP() << "WordNet is not installed";
    for (std::string line; std::getline(in, line);)
      lemmas[speech].insert(line.substr(0, line.find(' ')));
  }
  for (const Entry& e : entries) {
    if (e.record.BOGUS == 'B') continue;
    EXPECT_TRUE(lemmas[std::string(e.record.SPEECH)].count(std::string(e.record.WORD)))
        << e.record.WORD.str() << " (" << e.record.SPEECH.str() << ") is not in WordNet, line "
        << e.line;
  }
}

TEST(ShippedWordFile, PassesTheCheck) {
  std::ifstream in(WORD_FILE, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(tools::check_word_file(bytes), std::vector<std::string>{});
}

}  // namespace
