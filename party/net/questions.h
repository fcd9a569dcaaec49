// The questions a phone can be asked, in one table: each kind's name on the wire and the fields of
// its answer, with their kinds and limits taken from the game's own. The message parser reads
// answers by it, the room checks them by it, the page builds its forms from it and the fuzz target
// holds the parser to it: a new kind of question is one row here, one method of game::Answers
// and one renderer on the page.
#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "game/answers.h"
#include "record/definition.h"

namespace party {

enum class Ask { NOTHING, PICK, OWN_WORD, REWORD, INVENT, VOTE };

struct Answer {
  Ask to = Ask::NOTHING;
  int number = 0;            // PICK: the item; VOTE: the slot
  std::string text;          // REWORD, INVENT: the text; OWN_WORD: the definition
  std::string word, speech;  // OWN_WORD
};

struct AnswerField {
  enum class Kind {
    TEXT,    // text, cut to `limit` characters of code page 437
    WORDS,   // the same, and not empty or all blanks
    SPEECH,  // "noun" or "verb"
    CHOICE,  // a whole number 1..limit, and one of those that the question offers
  };
  const char* name;
  Kind kind;
  int limit;
  std::string Answer::*text = nullptr;  // where a text goes
  int Answer::*number = nullptr;        // where a number goes
};

struct QuestionKind {
  Ask ask;
  const char* wire;
  std::array<AnswerField, 3> fields;
  std::size_t field_count;
};

using Kind = AnswerField::Kind;
constexpr int WORD_WIDTH = static_cast<int>(record::WORD_WIDTH);
constexpr int SPEECH_WIDTH = static_cast<int>(record::SPEECH_WIDTH);
constexpr int DEFINITION_WIDTH = static_cast<int>(record::DEF_WIDTH);

inline constexpr std::array<QuestionKind, 5> QUESTIONS = {{
    {Ask::PICK,
     "pick",
     {{{"item", Kind::CHOICE, game::MORE_WORDS_ITEM, nullptr, &Answer::number}}},
     1},
    {Ask::OWN_WORD,
     "own",
     {{{"word", Kind::WORDS, WORD_WIDTH, &Answer::word},
       {"speech", Kind::SPEECH, SPEECH_WIDTH, &Answer::speech},
       {"definition", Kind::WORDS, DEFINITION_WIDTH, &Answer::text}}},
     3},
    {Ask::REWORD, "reword", {{{"text", Kind::TEXT, DEFINITION_WIDTH, &Answer::text}}}, 1},
    {Ask::INVENT, "invent", {{{"text", Kind::TEXT, DEFINITION_WIDTH, &Answer::text}}}, 1},
    {Ask::VOTE, "vote", {{{"slot", Kind::CHOICE, game::MAX_SLOTS, nullptr, &Answer::number}}}, 1},
}};

// The row of `ask`; nullptr for NOTHING.
const QuestionKind* question_kind(Ask ask);
// The row named `wire`; nullptr when none is.
const QuestionKind* question_named(std::string_view wire);
// The name of a question on the wire; "" for NOTHING.
const char* ask_name(Ask ask);
// The choice field of a kind, when it has one.
const AnswerField* choice_field(const QuestionKind& kind);
// The table as the page reads it: {"pick": {"item": {"kind": "choice", "limit": 5}}, ...}.
nlohmann::json question_table();

}  // namespace party
