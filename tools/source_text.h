// The readable sources of the tools as lines: UTF-8 text, with a byte-order mark or Windows line
// ends read as if they were not there.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tools {

// The lines of `text`, line k + 1 of the file at index k, without their line ends: a UTF-8
// byte-order mark at the start is dropped, and so is the CR of each CRLF. A last line without a
// line end counts; an empty text has no line.
std::vector<std::string_view> source_lines(std::string_view text);

// The column (1 for the first character) of the first character of `line` that is not valid
// UTF-8 as pc/utf8.h reads it: a stray or missing continuation byte, an overlong form, a
// surrogate, or a code point past U+10FFFF. Nothing when the whole line is valid.
std::optional<int> invalid_utf8_column(std::string_view line);

}  // namespace tools
