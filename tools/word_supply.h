// Whether a word file holds enough records of each part of speech for full voting menus: the
// decoys of a menu are records of the played word's part of speech, so a file with few of one
// part plays menus with blank items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// A warning for each part of speech that the file's first 4001 records offer as a word but hold
// fewer records of, not deleted, than record::records_for_full_menus() counts: how many it has,
// how many it needs, and for how many players.
std::vector<std::string> short_supply_warnings(const std::vector<std::uint8_t>& file);

}  // namespace tools
