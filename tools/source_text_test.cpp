// Source text as lines: byte-order mark, Windows line ends, and where invalid UTF-8 starts.
#include "tools/source_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tools {
namespace {

using Lines = std::vector<std::string_view>;

TEST(SourceTextTest, LinesWithoutMarkOrLineEnds) {
  const std::pair<std::string, Lines> cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"\xEF\xBB\xBF"
       "a\r\nb",
       {"a", "b"}},
      {"\xEF\xBB\xBF", {}},
      {"a\rb\n", {"a\rb"}},  // a CR alone is no line end
      {"a\n\xEF\xBB\xBF"
       "b\n",
       {"a",
        "\xEF\xBB\xBF"
        "b"}},  // only a mark at the start is one
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(source_lines(text), lines) << text;
}

TEST(SourceTextTest, ColumnOfTheFirstInvalidCharacter) {
  const std::pair<std::string, std::optional<int>> cases[] = {
      {"", std::nullopt},
      {"plain\ttext", std::nullopt},
      {"ñandú ☺ \xF0\x9F\x98\x80", std::nullopt},  // two, three and four bytes
      {"\xFF", 1},
      {"ab\x80", 3},              // a continuation byte with no lead
      {"ñañ\xC3", 4},             // a sequence cut short at the end of the line
      {"a\xC3(b", 2},             // a lead byte not followed by a continuation byte
      {"\xC0\xAF", 1},            // an overlong '/'
      {"x\xE0\x80\xAF", 2},       // an overlong '/' in three bytes
      {"\xED\xA0\x80", 1},        // a surrogate
      {"ab\xF4\x90\x80\x80", 3},  // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", 1},
  };
  for (const auto& [line, column] : cases) EXPECT_EQ(invalid_utf8_column(line), column) << line;
}

}  // namespace
}  // namespace tools
