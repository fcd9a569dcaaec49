// The title screen and the word file: showing the title image, opening the word file, reading
// one record.
#include <algorithm>

#include "game/morv.h"
#include "pc/machine.h"

namespace game {

void Morv::SHOWTITLE() {
  pc::Machine& pc = pc::machine();
  pc::File title;
  title.open(title_file);
  std::int64_t length = title.size();
  // The image goes straight into the cell memory; bytes past the visible screen are not read.
  auto& cells = pc.screen().bytes();
  title.read(cells.data(),
             static_cast<std::size_t>(std::min(length, static_cast<std::int64_t>(cells.size()))));
  title.close();
  pc.console().go_to(layout::VERSION_COLUMN, layout::VERSION_ROW);
  pc.console().write_line(VERSION_TEXT);
  CH = static_cast<char>(pc.console().read_key().character());
}

void Morv::OPENFILES() {
  FILE1.open(word_file);
  // Records past the last usage mark are never drawn.
  LASTWORD = static_cast<Integer>(
      std::min<std::int64_t>(FILE1.size() / static_cast<std::int64_t>(RECORD_SIZE), MAX_RECORDS));
  std::fill(FLAGW.begin(), FLAGW.begin() + LASTWORD, 0);
}

void Morv::read_record(Integer k) {
  RecordBytes bytes;
  FILE1.seek(static_cast<std::int64_t>(k) * static_cast<std::int64_t>(RECORD_SIZE));
  FILE1.read(bytes.data(), bytes.size());
  DEFREC = DEFINITION::decode(bytes);
}

}  // namespace game
