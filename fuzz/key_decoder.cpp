// Fuzzes the terminal key decoder with arbitrary bytes; ESC_DELAY_MARK (marks.h) stands for
// the Esc delay passing, timeout().
//
// Properties: one fed byte yields at most two keys, and so does a timeout; a timeout leaves
// nothing pending or waiting, and yields nothing when nothing was waiting; every key is one that a
// PC keyboard can give, and never the raw bytes that stand for other keys (LF, DEL, Ctrl-C); a
// printable ASCII byte outside a sequence is that character's key.
#include "terminal/key_decoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/marks.h"
#include "pc/keys.h"

namespace {

using fuzz::require;
namespace keys = pc::keys;

bool is_pc_key(pc::Key key) {
  if (key.is_plain())
    return key.character() != '\n' && key.character() != 127 && key.character() != 3;
  if (key == keys::BREAK || pc::alt_char(key)) return true;
  for (int n = 1; n <= 12; ++n)
    if (key == pc::function_key(n)) return true;
  for (pc::Key k : {keys::SHIFT_TAB, keys::HOME, keys::UP, keys::PGUP, keys::LEFT, keys::RIGHT,
                    keys::END, keys::DOWN, keys::PGDN, keys::INSERT, keys::DELETE})
    if (key == k) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  terminal::KeyDecoder decoder;
  std::vector<pc::Key> out;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = data[i];
    out.clear();
    if (byte == fuzz::ESC_DELAY_MARK) {
      const bool waiting = decoder.waiting();
      decoder.timeout(out);
      require(!decoder.pending() && !decoder.waiting(), "nothing is pending after a timeout");
      require(waiting || out.empty(), "a timeout with nothing waiting yields no key");
    } else {
      const bool in_sequence = decoder.pending();
      decoder.feed(byte, out);
      if (!in_sequence && byte >= 0x20 && byte < 0x7F)
        require(out.size() == 1 && out[0] == pc::Key::plain(byte),
                "a printable byte outside a sequence is its own key");
    }
    require(out.size() <= 2, "one byte or one timeout yields at most two keys");
    for (pc::Key key : out) require(is_pc_key(key), "every key is a PC key");
  }
  return 0;
}
