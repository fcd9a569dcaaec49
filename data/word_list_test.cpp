// The shipped word list: every line a valid record, definitions that fit the prompt, enough
// real words of both parts of speech and enough decoys, no duplicates, an order that lets the
// decoy walk find both parts of speech anywhere, invented definitions that cannot be told from
// real ones of their part of speech by their form, British spelling; where SCOWL is installed,
// few familiar words; and, where WordNet is installed, every real word in it with its part of
// speech, no two real words sharing a meaning, no definition copied or reworded from WordNet and
// no invented definition that WordNet would give for a word of the list. Pairs of words whose
// meanings neighbour in WordNet, and how well a classifier tells the decoys apart, are checked
// by the scripts beside this file (true_decoys.py, style_classifier.py).
//
// Word runs: a definition or gloss is lower-cased, apostrophes are dropped and every other
// character that is not a letter or digit separates words. A run is a sequence of consecutive
// words; it counts only when at least two of its words are content words (not in kStopWords), so
// that unavoidable phrasings such as "to make it one of" or "in the middle of the" never count.
// When a decoy is measured against other definitions, the frame words that only say what kind of
// thing is defined (kFrameWords: "a figure of speech", "the scientific study of", "a small ...")
// are not content words either: real definitions use those frames all the time, and a decoy
// barred from them would give itself away.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "record/definition.h"
#include "tools/word_check.h"
#include "tools/word_table.h"

namespace {

struct Entry {
  int line;
  std::string word, speech, def;
  bool invented;
};

const std::vector<Entry>& table() {
  static const std::vector<Entry> entries = [] {
    std::ifstream in(WORD_TABLE);
    std::vector<Entry> loaded;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      tools::TableLine parsed = tools::parse_table_line(line);
      ++number;
      EXPECT_TRUE(parsed.record) << "line " << number << ": " << parsed.problem;
      if (!parsed.record) continue;
      const record::DEFINITION& r = *parsed.record;
      loaded.push_back({number, r.WORD.str(), r.SPEECH.str(), r.DEF.str(), r.BOGUS == 'B'});
    }
    return loaded;
  }();
  return entries;
}

std::string at(const Entry& e) {
  return e.word + " (" + e.speech + "), line " + std::to_string(e.line);
}

const std::unordered_set<std::string> kStopWords = {
    "a",     "an",     "the",        "of",      "to",    "in",   "on",    "at",    "by",
    "for",   "from",   "with",       "without", "into",  "onto", "upon",  "over",  "under",
    "about", "as",     "and",        "or",      "but",   "nor",  "not",   "no",    "than",
    "that",  "which",  "who",        "whom",    "whose", "what", "when",  "where", "while",
    "this",  "these",  "those",      "it",      "its",   "he",   "she",   "they",  "them",
    "their", "his",    "her",        "him",     "one",   "ones", "is",    "are",   "was",
    "were",  "be",     "been",       "being",   "has",   "have", "had",   "do",    "does",
    "did",   "can",    "could",      "may",     "might", "will", "would", "shall", "should",
    "also",  "often",  "especially", "usually", "very",  "so",   "such",  "some",  "any",
    "all",   "each",   "other",      "another", "more",  "most", "up",    "out",   "off",
    "down",  "itself", "there",      "here",    "how"};

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == '\'') continue;
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

const std::unordered_set<std::string> kFrameWords = {
    "person",     "people",  "someone",  "something", "thing",  "things",   "kind",
    "type",       "sort",    "form",     "part",      "piece",  "act",      "state",
    "condition",  "quality", "process",  "practice",  "study",  "branch",   "science",
    "scientific", "art",     "figure",   "speech",    "word",   "words",    "instrument",
    "device",     "tool",    "measure",  "measuring", "unit",   "use",      "used",
    "using",      "make",    "made",     "making",    "small",  "large",    "little",
    "tiny",       "ancient", "medieval", "old",       "former", "tropical", "american",
    "european",   "african", "asian",    "british"};

// Whether frame words count as content words of a run.
enum class Frames { kCount, kIgnore };

// Every run of n consecutive words of the text that holds at least two content words.
std::vector<std::string> runs_of(const std::string& text, std::size_t n,
                                 Frames frames = Frames::kCount) {
  std::vector<std::string> words = words_of(text), runs;
  for (std::size_t i = 0; i + n <= words.size(); ++i) {
    int content = 0;
    std::string run;
    for (std::size_t k = i; k < i + n; ++k) {
      content +=
          !kStopWords.count(words[k]) && (frames == Frames::kCount || !kFrameWords.count(words[k]));
      run += (k > i ? " " : "") + words[k];
    }
    if (content >= 2) runs.push_back(run);
  }
  return runs;
}

// A gloss without its quoted usage examples, which say nothing of what the word means.
std::string without_examples(const std::string& gloss) {
  std::string kept;
  bool quoted = false;
  for (char c : gloss) {
    if (c == '"')
      quoted = !quoted;
    else if (!quoted)
      kept += c;
  }
  return kept;
}

// What WordNet holds of the list's words: for each word and part of speech, its synsets
// (by offset in data.noun / data.verb) and their glosses.
struct WordNet {
  std::map<std::pair<std::string, std::string>, std::vector<long>> synsets;
  std::map<std::pair<std::string, long>, std::string> gloss;  // by speech and offset

  const std::vector<long>* synsets_of(const Entry& e) const {
    auto it = synsets.find({e.word, e.speech});
    return it == synsets.end() ? nullptr : &it->second;
  }
};

// Loaded once, for the words of the list only; nullptr when WordNet is not installed.
const WordNet* wordnet() {
  static const std::unique_ptr<WordNet> loaded = []() -> std::unique_ptr<WordNet> {
    auto wn = std::make_unique<WordNet>();
    std::set<std::string> words;
    for (const Entry& e : table()) words.insert(e.word);
    for (std::string speech : {"noun", "verb"}) {
      std::ifstream index("/usr/share/wordnet/index." + speech);
      std::ifstream data("/usr/share/wordnet/data." + speech);
      if (!index || !data) return nullptr;
      // lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt synset_offset...
      for (std::string line; std::getline(index, line);) {
        std::string lemma = line.substr(0, line.find(' '));
        if (!words.count(lemma)) continue;
        std::vector<std::string> fields;
        for (std::size_t start = 0; start < line.size();) {
          std::size_t space = line.find(' ', start);
          if (space == std::string::npos) space = line.size();
          if (space > start) fields.push_back(line.substr(start, space - start));
          start = space + 1;
        }
        std::size_t count = std::stoul(fields.at(2));
        std::vector<long>& offsets = wn->synsets[{lemma, speech}];
        for (std::size_t k = fields.size() - count; k < fields.size(); ++k) {
          long offset = std::stol(fields[k]);
          offsets.push_back(offset);
          if (wn->gloss.count({speech, offset})) continue;
          data.seekg(offset);
          std::string synset;
          std::getline(data, synset);
          std::size_t bar = synset.find("| ");
          wn->gloss[{speech, offset}] = bar == std::string::npos ? "" : synset.substr(bar + 2);
        }
      }
    }
    return wn;
  }();
  return loaded.get();
}

#define REQUIRE_WORDNET()                                     \
  if (!wordnet()) GTEST_SKIP() << "WordNet is not installed"; \
  const WordNet& wn = *wordnet()

TEST(WordList, RecordsFitTheGame) {
  for (const Entry& e : table()) {
    EXPECT_TRUE(e.speech == "noun" || e.speech == "verb") << at(e);
    EXPECT_LE(e.def.size(), 70u) << at(e);  // the length the prompt asks for
    EXPECT_NE(e.word, "XXXX") << at(e);
    if (e.speech == "verb") {
      EXPECT_EQ(e.def.rfind("to ", 0), 0u) << "verbs read 'to ...': " << at(e);
    }
  }
}

TEST(WordList, EnoughWordsAndDecoysWithoutDuplicates) {
  std::set<std::string> real;
  std::map<std::string, std::string> speech_of;
  std::map<std::string, const Entry*> by_definition;
  int verbs = 0, decoys = 0;
  for (const Entry& e : table()) {
    std::string key;
    for (const std::string& w : words_of(e.def)) key += w + " ";
    auto [it, fresh] = by_definition.emplace(key, &e);
    EXPECT_TRUE(fresh) << "the same definition as line " << it->second->line << ": " << at(e);
    if (e.invented) {
      ++decoys;
      continue;
    }
    EXPECT_TRUE(real.insert(e.word).second) << "duplicate " << at(e);
    speech_of[e.word] = e.speech;
    verbs += e.speech == "verb";
  }
  EXPECT_GE(real.size(), 3000u);
  EXPECT_GE(verbs * 4, static_cast<int>(real.size()));
  EXPECT_GE(decoys, 800);
  EXPECT_LE(table().size(), static_cast<std::size_t>(record::MAX_RECORDS));
  for (const Entry& e : table()) {
    if (e.invented) {
      EXPECT_EQ(speech_of[e.word], e.speech) << "decoy without its real word: " << at(e);
    }
  }
}

TEST(WordList, EveryFiveRecordsHoldBothPartsOfSpeech) {
  const std::vector<Entry>& entries = table();
  for (std::size_t k = 0; k + 5 <= entries.size(); ++k) {
    std::set<std::string> speeches;
    for (std::size_t i = k; i < k + 5; ++i) speeches.insert(entries[i].speech);
    EXPECT_EQ(speeches.size(), 2u) << "records " << k << " to " << k + 4;
  }
}

// Whether the definition holds a capitalised word: a letter or digit begins a word when it is
// the first character or follows one that is neither a letter, a digit nor an apostrophe, and
// the word is capitalised when that first character is an upper-case letter. Every definition
// starts in lower case, so this counts the place, people, period and personal names (and
// their adjectives: Flemish, Tudor) wherever they stand, the first word included.
bool holds_capitalised_word(const std::string& def) {
  for (std::size_t i = 0; i < def.size(); ++i) {
    auto c = static_cast<unsigned char>(def[i]);
    bool starts =
        i == 0 || (!std::isalnum(static_cast<unsigned char>(def[i - 1])) && def[i - 1] != '\'');
    if (starts && std::isupper(c)) return true;
  }
  return false;
}

// Register labels tell a player that a word is real: "in British slang", "an old word for",
// "in sailors' usage", "in Scots speech".
bool holds_register_label(const std::string& def) {
  std::vector<std::string> words = words_of(def);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "slang" || words[i] == "dialect" || words[i] == "archaic") return true;
    if (words[i] == "old" && i + 1 < words.size() && words[i + 1] == "word") return true;
    if (words[i] != "in") continue;
    for (std::size_t k = i + 1; k < std::min(words.size(), i + 5); ++k)
      if (words[k] == "usage" || words[k] == "speech") return true;
  }
  return false;
}

// Whether a word of the definition begins as the defined word does, over its first letters
// (all but three, at least four and at most six): "barricade" for barricado, "bachelor" for
// bach. Only a real word's meaning can echo its word, so a player would pick it.
bool echoes_its_word(const Entry& e) {
  std::string letters;
  for (char c : e.word)
    if (std::isalpha(static_cast<unsigned char>(c)))
      letters += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t n = std::min<std::size_t>(6, std::max<std::size_t>(4, letters.size() - 3));
  std::string stem = letters.substr(0, n);
  for (const std::string& w : words_of(e.def))
    if (w.rfind(stem, 0) == 0) return true;
  return false;
}

bool holds(const std::string& def, const char* text) {
  return def.find(text) != std::string::npos;
}

// The marks of form a player could learn to tell real from invented definitions by.
const struct {
  const char* what;
  bool (*has)(const Entry&);
} kFormMarks[] = {
    {"a comma", [](const Entry& e) { return holds(e.def, ","); }},
    {"a semicolon", [](const Entry& e) { return holds(e.def, ";"); }},
    {"\" or \"", [](const Entry& e) { return holds(e.def, " or "); }},
    {"an apostrophe", [](const Entry& e) { return holds(e.def, "'"); }},
    {"a hyphen", [](const Entry& e) { return holds(e.def, "-"); }},
    {"a digit",
     [](const Entry& e) {
       return std::any_of(e.def.begin(), e.def.end(),
                          [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
     }},
    {"a capitalised word", [](const Entry& e) { return holds_capitalised_word(e.def); }},
    {"a register label", [](const Entry& e) { return holds_register_label(e.def); }},
    {"an echo of its word", echoes_its_word},
};

// One spelling throughout, the British one: American forms of words that definitions use, each
// matched with its endings ("colored", "molds").
const std::unordered_set<std::string> kAmericanSpellings = {
    "color",    "colorful", "discoloration", "armor",   "armored",  "gray",     "grayish",
    "center",   "centered", "centerpiece",   "fiber",   "theater",  "molding",  "mold",
    "molt",     "tumor",    "labor",         "flavor",  "odor",     "honor",    "harbor",
    "neighbor", "favor",    "vapor",         "rumor",   "humor",    "savor",    "sulfate",
    "jewelry",  "plow",     "plowman",       "catalog", "defense",  "offense",  "mustache",
    "aluminum", "sulfur",   "esophagus",     "anemia",  "diarrhea", "maneuver", "cozy",
    "ocher",    "luster",   "somber",        "caliber", "meager",   "specter",  "saber"};

TEST(WordList, DefinitionsUseBritishSpelling) {
  for (const Entry& e : table())
    for (const std::string& w : words_of(e.def)) {
      bool american = kAmericanSpellings.count(w) > 0;
      for (const char* ending : {"s", "ed", "ing", "ings"}) {
        std::size_t n = std::strlen(ending);
        american = american || (w.size() > n && w.compare(w.size() - n, n, ending) == 0 &&
                                kAmericanSpellings.count(w.substr(0, w.size() - n)) > 0);
      }
      EXPECT_FALSE(american) << "\"" << w << "\" in " << at(e);
    }
}

// A player who knows the list must not tell a decoy from a real definition by its form. Decoys
// are drawn from the played word's part of speech, so each part of speech is measured alone.
TEST(WordList, InventedDefinitionsReadLikeRealOnes) {
  constexpr std::size_t kMarks = std::size(kFormMarks);
  struct Figures {
    double count = 0, length = 0;
    std::array<double, kMarks> marked{};
  };
  for (const char* speech : {"noun", "verb"}) {
    Figures real, invented;
    for (const Entry& e : table()) {
      if (e.speech != speech) continue;
      Figures& f = e.invented ? invented : real;
      f.count += 1;
      f.length += static_cast<double>(e.def.size());
      for (std::size_t m = 0; m < kMarks; ++m) f.marked[m] += kFormMarks[m].has(e);
    }
    ASSERT_GT(real.count, 0) << speech;
    ASSERT_GT(invented.count, 0) << speech;
    EXPECT_NEAR(real.length / real.count, invented.length / invented.count, 3.0)
        << speech << "s: mean length";
    for (std::size_t m = 0; m < kMarks; ++m)
      EXPECT_NEAR(100 * real.marked[m] / real.count, 100 * invented.marked[m] / invented.count, 4.0)
          << speech << "s: percentage of definitions with " << kFormMarks[m].what;
  }
}

// An invented definition that repeats four words of another word's real definition, or of
// another invented one, is likely that word's meaning or a twin decoy.
TEST(WordList, InventedDefinitionsEchoNoOtherDefinition) {
  std::unordered_map<std::string, const Entry*> real_runs, invented_runs;
  for (const Entry& e : table())
    if (!e.invented)
      for (const std::string& run : runs_of(e.def, 4, Frames::kIgnore)) real_runs.emplace(run, &e);
  for (const Entry& e : table()) {
    if (!e.invented) continue;
    bool echoes_real = false, echoes_invented = false;  // one report of each kind a record
    for (const std::string& run : runs_of(e.def, 4, Frames::kIgnore)) {
      auto real = real_runs.find(run);
      if (!echoes_real && real != real_runs.end() && real->second->word != e.word) {
        ADD_FAILURE() << at(e) << " shares \"" << run << "\" with the real " << at(*real->second);
        echoes_real = true;
      }
      auto [twin, fresh] = invented_runs.emplace(run, &e);
      if (!echoes_invented && !fresh && twin->second != &e) {
        ADD_FAILURE() << at(e) << " shares \"" << run << "\" with " << at(*twin->second);
        echoes_invented = true;
      }
    }
  }
}

TEST(WordList, RealWordsAreInWordNet) {
  REQUIRE_WORDNET();
  for (const Entry& e : table())
    if (!e.invented) {
      EXPECT_TRUE(wn.synsets_of(e)) << "not in WordNet: " << at(e);
    }
}

// Decoys come from every record of the played word's part of speech, so a synonym in the list
// would put a second true definition in the menu.
TEST(WordList, NoTwoRealWordsShareAMeaning) {
  REQUIRE_WORDNET();
  std::map<std::pair<std::string, long>, const Entry*> owner;
  for (const Entry& e : table()) {
    if (e.invented || !wn.synsets_of(e)) continue;
    for (long offset : *wn.synsets_of(e)) {
      auto [it, fresh] = owner.emplace(std::make_pair(e.speech, offset), &e);
      EXPECT_TRUE(fresh) << at(e) << " shares synset " << offset << " with " << at(*it->second);
    }
  }
}

// Our own words: no definition repeats five words of a WordNet gloss of its own word.
TEST(WordList, NoDefinitionCopiesAGlossOfItsWord) {
  REQUIRE_WORDNET();
  for (const Entry& e : table()) {
    const std::vector<long>* synsets = wn.synsets_of(e);
    if (!synsets) continue;
    std::vector<std::string> own = runs_of(e.def, 5);
    std::unordered_set<std::string> runs(own.begin(), own.end());
    for (long offset : *synsets) {
      const std::string& gloss = wn.gloss.at({e.speech, offset});
      std::vector<std::string> copied = runs_of(gloss, 5);
      auto run = std::find_if(copied.begin(), copied.end(),
                              [&](const std::string& r) { return runs.count(r) > 0; });
      if (run != copied.end()) {
        ADD_FAILURE() << at(e) << " shares \"" << *run << "\" with its gloss \"" << gloss << "\"";
        break;
      }
    }
  }
}

// A word's content words without a plural ending, so that "cherries" and "cherry" meet.
std::set<std::string> content_stems(const std::string& text) {
  std::set<std::string> stems;
  for (std::string w : words_of(text)) {
    if (kStopWords.count(w)) continue;
    for (const char* ending : {"ies", "es", "s"}) {
      std::size_t n = std::strlen(ending);
      if (w.size() >= n + 3 && w.compare(w.size() - n, n, ending) == 0) {
        w.resize(w.size() - n);
        break;
      }
    }
    stems.insert(w);
  }
  return stems;
}

// Our own words beyond five-word runs: a definition whose content words are half or more of
// those it and a gloss of its word hold between them is that gloss reworded, not a definition
// of ours. A few short ones cannot avoid it ("a young cod").
TEST(WordList, FewDefinitionsRewordAGlossOfTheirWord) {
  REQUIRE_WORDNET();
  int real = 0, reworded = 0;
  for (const Entry& e : table()) {
    const std::vector<long>* synsets = wn.synsets_of(e);
    if (e.invented || !synsets) continue;
    ++real;
    std::set<std::string> own = content_stems(e.def);
    for (long offset : *synsets) {
      std::set<std::string> gloss =
          content_stems(without_examples(wn.gloss.at({e.speech, offset})));
      std::vector<std::string> shared, either;
      std::set_intersection(own.begin(), own.end(), gloss.begin(), gloss.end(),
                            std::back_inserter(shared));
      std::set_union(own.begin(), own.end(), gloss.begin(), gloss.end(),
                     std::back_inserter(either));
      if (!either.empty() && 2 * shared.size() >= either.size()) {
        ++reworded;
        break;
      }
    }
  }
  EXPECT_LE(100.0 * reworded / real, 2.0) << reworded << " of " << real << " real definitions";
}

// Words that many players know give the round away: few real words may stand in the smaller
// SCOWL word lists (size 40 or 50 and below, of words in common use).
TEST(WordList, FewRealWordsAreFamiliar) {
  const std::string scowl = "/usr/share/dict/scowl/";
  if (!std::ifstream(scowl + "english-words.10")) GTEST_SKIP() << "SCOWL is not installed";
  std::map<std::string, int> smallest_size;
  for (int size : {10, 20, 35, 40, 50})
    for (const char* list : {"english-words.", "british-words."}) {
      std::ifstream in(scowl + list + std::to_string(size));
      for (std::string word; std::getline(in, word);) smallest_size.emplace(word, size);
    }
  int real = 0, within_40 = 0, within_50 = 0;
  std::string familiar;
  for (const Entry& e : table()) {
    if (e.invented) continue;
    ++real;
    auto it = smallest_size.find(e.word);
    if (it == smallest_size.end()) continue;
    ++within_50;
    if (it->second <= 40) {
      ++within_40;
      familiar += " " + e.word;
    }
  }
  EXPECT_LE(100.0 * within_40 / real, 0.5) << "at size 40 or below:" << familiar;
  EXPECT_LE(100.0 * within_50 / real, 10.0) << within_50 << " of " << real << " at 50 or below";
}

// A decoy must be false for every word of the list: close to a gloss (a shared run of four words
// with two content words, frame words aside) it could be the true meaning of one.
TEST(WordList, NoInventedDefinitionIsCloseToAGloss) {
  REQUIRE_WORDNET();
  std::unordered_map<std::string, std::string> gloss_runs;  // run -> the word whose gloss has it
  for (const Entry& e : table()) {
    if (e.invented || !wn.synsets_of(e)) continue;
    for (long offset : *wn.synsets_of(e))
      for (const std::string& run :
           runs_of(without_examples(wn.gloss.at({e.speech, offset})), 4, Frames::kIgnore))
        gloss_runs.emplace(run, e.word);
  }
  for (const Entry& e : table()) {
    if (!e.invented) continue;
    for (const std::string& run : runs_of(e.def, 4, Frames::kIgnore)) {
      auto it = gloss_runs.find(run);
      if (it != gloss_runs.end()) {
        ADD_FAILURE() << at(e) << " shares \"" << run << "\" with a gloss of " << it->second;
        break;
      }
    }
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
