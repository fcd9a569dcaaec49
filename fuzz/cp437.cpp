// Fuzzes the conversions between code page 437 and UTF-8.
//
// Properties: the input as code page 437 text, written as UTF-8 and read back as glyphs, comes
// back exact but for character 0, whose glyph is the blank; read back as text, it comes back the
// same way when it holds only text characters or 0, and is refused otherwise. The input as UTF-8
// never breaks the reader, and what it yields, as text or as glyphs, writes back as the same UTF-8;
// a text reading is also the glyph reading.
#include "pc/cp437.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"

namespace {

using fuzz::require;

// Text characters, and 0, which is written as the blank.
bool reads_as_text(char c) {
  auto b = static_cast<std::uint8_t>(c);
  return b == 0 || (b >= 32 && b != 127);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::string utf8 = pc::cp437_to_utf8(input);
  std::string blanked(input);
  std::replace(blanked.begin(), blanked.end(), '\0', ' ');
  const std::optional<std::string> glyphs = pc::utf8_to_cp437(utf8, true);
  require(glyphs && *glyphs == blanked, "code page 437 to UTF-8 and back as glyphs is exact");
  const std::optional<std::string> text = pc::utf8_to_cp437(utf8);
  const bool all_text = std::all_of(input.begin(), input.end(), reads_as_text);
  require(text.has_value() == all_text, "only text characters read back as text");
  require(!text || *text == blanked, "code page 437 text to UTF-8 and back is exact");

  const std::optional<std::string> as_text = pc::utf8_to_cp437(input);
  const std::optional<std::string> as_glyphs = pc::utf8_to_cp437(input, true);
  require(!as_text || pc::cp437_to_utf8(*as_text) == input, "text read writes back the same");
  require(!as_glyphs || pc::cp437_to_utf8(*as_glyphs) == input, "glyphs read write back the same");
  require(!as_text || as_text == as_glyphs, "a text reading is the glyph reading");
  return 0;
}
