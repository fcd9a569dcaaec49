// Reading a phone's message with nlohmann-json and checking each field.
#include "party/net/messages.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "party/net/phone_text.h"
#include "pc/utf8.h"
#include "record/word_rules.h"

namespace party {
namespace {

using nlohmann::json;

// Thrown while reading a message, caught once: the reason it is refused.
struct Bad {
  std::string reason;
};

const json& field(const json& message, const char* name) {
  auto it = message.find(name);
  if (it == message.end()) throw Bad{std::string("missing ") + name};
  return *it;
}

std::string text_field(const json& message, const char* name, std::size_t width) {
  const json& value = field(message, name);
  if (!value.is_string()) throw Bad{std::string(name) + " is not text"};
  // The parser has checked the UTF-8 already; phone_text checks it again for itself.
  std::optional<std::string> text = phone_text(value.get_ref<const std::string&>(), width);
  if (!text) throw Bad{std::string(name) + " is not UTF-8"};
  return *text;
}

long long number_field(const json& message, const char* name, long long low, long long high) {
  const json& value = field(message, name);
  if (!value.is_number_integer()) throw Bad{std::string(name) + " is not a whole number"};
  const auto n = value.get<long long>();
  if (n < low || n > high) throw Bad{std::string(name) + " is out of range"};
  return n;
}

std::string token_field(const json& message) {
  std::string token = text_field(message, "token", TOKEN_DIGITS + 1);
  bool hex = std::all_of(token.begin(), token.end(),
                         [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  if (token.size() != TOKEN_DIGITS || !hex) throw Bad{"token is not a token"};
  return token;
}

std::string text_with_words(const json& message, const char* name, std::size_t width) {
  std::string text = text_field(message, name, width);
  if (text.find_first_not_of(' ') == std::string::npos) throw Bad{std::string(name) + " is empty"};
  return text;
}

std::string speech_field(const json& message, const char* name, std::size_t width) {
  std::string speech = text_field(message, name, width);
  if (!record::is_part_of_speech(speech))
    throw Bad{std::string(name) + " is neither noun nor verb"};
  return speech;
}

Answer answer_of(const json& message, const QuestionKind& kind) {
  Answer answer;
  answer.to = kind.ask;
  for (std::size_t i = 0; i < kind.field_count; ++i) {
    const AnswerField& f = kind.fields[i];
    const auto width = static_cast<std::size_t>(f.limit);
    switch (f.kind) {
      case Kind::TEXT:
        answer.*f.text = text_field(message, f.name, width);
        break;
      case Kind::WORDS:
        answer.*f.text = text_with_words(message, f.name, width);
        break;
      case Kind::SPEECH:
        answer.*f.text = speech_field(message, f.name, width);
        break;
      case Kind::CHOICE:
        answer.*f.number = static_cast<int>(number_field(message, f.name, 1, f.limit));
        break;
    }
  }
  return answer;
}

Message read(std::string_view text) {
  if (text.size() > MESSAGE_LIMIT) return Refused{"too long"};
  if (!pc::utf8_code_points(text)) return Refused{"not UTF-8"};
  const json message = json::parse(text, nullptr, false);
  if (message.is_discarded()) return Refused{"not JSON"};
  if (!message.is_object()) return Refused{"not an object"};
  const json& type = field(message, "type");
  if (!type.is_string()) return Refused{"type is not text"};
  const std::string& name = type.get_ref<const std::string&>();
  if (name == "join") {
    Join join{text_field(message, "room", 8), text_with_words(message, "name", NAME_FIELD)};
    return join;
  }
  if (name == "back") return Back{token_field(message)};
  const QuestionKind* kind = question_named(name);
  if (!kind) return Refused{"unknown type"};
  std::string token = token_field(message);
  const long long question = number_field(message, "question", 1, LAST_QUESTION);
  return Reply{std::move(token), question, answer_of(message, *kind)};
}

}  // namespace

Message read_message(std::string_view text) {
  try {
    return read(text);
  } catch (const Bad& bad) {
    return Refused{bad.reason};
  }
}

}  // namespace party
