# Writes the file INPUT into the header OUTPUT as the C++ string PAGE_TEXT, in raw string pieces
# short enough for every compiler.
file(READ ${INPUT} text)
string(LENGTH "${text}" length)
set(out "// Generated from page.html at build time.\n#pragma once\n#include <string_view>\n")
string(APPEND out "inline constexpr std::string_view PAGE_TEXT =\n")
set(at 0)
while(at LESS length)
  string(SUBSTRING "${text}" ${at} 2000 piece)
  string(APPEND out "R\"morvpage(${piece})morvpage\"\n")
  math(EXPR at "${at} + 2000")
endwhile()
string(APPEND out ";\n")
file(WRITE ${OUTPUT} "${out}")
