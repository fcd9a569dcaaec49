// Counting the records of each part of speech that can fill a voting menu.
#include "tools/word_supply.h"

#include <algorithm>
#include <string_view>

#include "record/menu_rules.h"
#include "record/word_rules.h"
#include "tools/word_check.h"

namespace tools {

std::vector<std::string> short_supply_warnings(const std::vector<std::uint8_t>& file) {
  constexpr record::FullMenus NEEDED = record::records_for_full_menus();
  struct Part {
    std::string_view name;
    std::size_t records = 0;  // not deleted: decoys, and words when offered
    bool played = false;      // some record of it is offered as a word
  };
  Part parts[] = {{record::NOUN}, {record::VERB}};
  const std::size_t count = std::min<std::size_t>(file.size() / record::RECORD_SIZE,
                                                  static_cast<std::size_t>(record::MAX_RECORDS));
  for (std::size_t k = 0; k < count; ++k) {
    const record::DEFINITION d = record::DEFINITION::decode(record_at(file, k));
    for (Part& part : parts) {
      if (d.SPEECH != part.name || record::is_deleted(d)) continue;
      ++part.records;
      part.played = part.played || record::offerable_at(k, d);
    }
  }
  std::vector<std::string> warnings;
  for (const Part& part : parts)
    if (part.played && part.records < static_cast<std::size_t>(NEEDED.records))
      warnings.push_back("warning: " + std::to_string(part.records) + " " + std::string(part.name) +
                         (part.records == 1 ? "" : "s") + "; full voting menus in a game of " +
                         std::to_string(NEEDED.players) + " players need " +
                         std::to_string(NEEDED.records));
  return warnings;
}

}  // namespace tools
