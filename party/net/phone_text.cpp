// Phone text to code page 437.
#include "party/net/phone_text.h"

#include "pc/cp437.h"
#include "pc/utf8.h"

namespace party {

std::optional<std::string> phone_text(std::string_view utf8, std::size_t field) {
  std::optional<std::u32string> code_points = pc::utf8_code_points(utf8);
  if (!code_points) return std::nullopt;
  std::string text;
  for (char32_t u : *code_points) {
    if (text.size() == field) break;
    // Controls, and characters the code page lacks, have no code: they are left out.
    if (std::optional<std::uint8_t> c = pc::unicode_to_cp437(u))
      text.push_back(static_cast<char>(*c));
  }
  return text;
}

}  // namespace party
