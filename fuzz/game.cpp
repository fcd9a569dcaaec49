// Fuzzes a whole headless game: the input gives the word file, the title image and the bytes typed
// at the terminal, in that order; its first four bytes are the word file's and the title's lengths
// (16 bits each, low byte first, cut to what the input holds).
//
// Properties: the game always ends, by running to its end or by stopping, and it stops only when
// Ctrl-C is pressed, when the keyboard is gone at the end of the bytes, with runtime error 101
// when the screen failed (and before it waits for a key again), or, with runtime error 100 at its
// first draw, when the word file holds no whole record: never on another runtime error of its
// own, such as a read past the end of the word file; and it waits for a key within a bounded
// number of steps. Every key comes from the finite input, so a game that keeps waiting ends when
// the bytes run out; what is left is a game stuck between two waits. A stuck loop that still
// calls the back end is caught by FuzzedBackend's bound on calls between two waits; a loop that
// calls nothing (a draw that never finds a record, say) is caught by libFuzzer's -timeout, which
// `make fuzz` sets: the product gets no hook for counting its steps.
#include <stdlib.h>  // mkdtemp

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "fuzz/check.h"
#include "fuzz/fuzzed_backend.h"
#include "game/morv.h"

namespace {

using fuzz::require;

// Takes a 16-bit length, then that many bytes (fewer when the input runs out).
std::span<const std::uint8_t> take(std::span<const std::uint8_t>& input, std::size_t length) {
  length = std::min(length, input.size());
  std::span<const std::uint8_t> part = input.first(length);
  input = input.subspan(length);
  return part;
}

// A fresh folder in the temporary directory for one game's files, removed after the game.
class GameFolder {
 public:
  GameFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "morv-fuzz-XXXXXX").string();
    require(mkdtemp(name.data()) != nullptr, "a folder for the game's files");
    path_ = name;
  }
  ~GameFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  // Writes `bytes` as the file `name` of the folder and gives its path.
  std::string write(const char* name, std::span<const std::uint8_t> bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return (path_ / name).string();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::span<const std::uint8_t> input(data + 4, size - 4);
  const std::span<const std::uint8_t> words = take(input, data[0] | data[1] << 8);
  const GameFolder folder;
  auto morv = std::make_unique<game::Morv>();
  morv->word_file = folder.write("word1.dat", words);
  morv->title_file = folder.write("morv.scr", take(input, data[2] | data[3] << 8));

  fuzz::FuzzedBackend backend(input);
  try {
    game::start_services(backend);
    require(morv->run() == 0, "a game run to its end exits with 0");
  } catch (const fuzz::Terminated& stop) {
    const bool no_record = words.size() < record::RECORD_SIZE;
    require(
        stop.status == 255 || (stop.status == 100 && (backend.keyboard_gone() || no_record)) ||
            (stop.status == 101 && backend.screen_gone()),
        "a game stops only on Ctrl-C, with the keyboard or the screen gone or without a record");
  }
  return 0;
}
