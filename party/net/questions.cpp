// Lookups in the table of questions, and the table for the page.
#include "party/net/questions.h"

namespace party {

// Searches the constant QUESTIONS table by question or by wire name, and turns it into JSON for
// the page. The pointers returned lead into that table, so they stay valid for the whole run; a
// null one means no match.
const QuestionKind* question_kind(Ask ask) {
  for (const QuestionKind& kind : QUESTIONS)
    if (kind.ask == ask) return &kind;
  return nullptr;
}

const QuestionKind* question_named(std::string_view wire) {
  for (const QuestionKind& kind : QUESTIONS)
    if (wire == kind.wire) return &kind;
  return nullptr;
}

const char* ask_name(Ask ask) {
  const QuestionKind* kind = question_kind(ask);
  return kind ? kind->wire : "";
}

const AnswerField* choice_field(const QuestionKind& kind) {
  for (std::size_t i = 0; i < kind.field_count; ++i)
    if (kind.fields[i].kind == Kind::CHOICE) return &kind.fields[i];
  return nullptr;
}

nlohmann::json question_table() {
  // Indexed by the value of Kind, so the order must follow the enum: CHOICE is 3 and gives
  // "choice".
  static constexpr const char* KIND_NAMES[] = {"text", "words", "speech", "choice"};
  nlohmann::json table = nlohmann::json::object();
  for (const QuestionKind& kind : QUESTIONS) {
    nlohmann::json fields = nlohmann::json::object();
    // Stops at field_count because the unused places of the array have a null name, which cannot
    // be a key.
    for (std::size_t i = 0; i < kind.field_count; ++i) {
      const AnswerField& field = kind.fields[i];
      fields[field.name] = {{"kind", KIND_NAMES[static_cast<int>(field.kind)]},
                            {"limit", field.limit}};
    }
    table[kind.wire] = fields;
  }
  return table;
}

}  // namespace party
