// bench_bound RECORDING ENTRY: for each event of the recording, the bytes the program wrote and
// the bound under the terminfo entry ENTRY, a line "LABEL BYTES BOUND" each. Every bound's bytes
// are played on the model from the picture before the event and must draw the picture after it:
// exit status 1 when one does not, 2 on a bad recording or entry.
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "bench/bound.h"
#include "bench/recording.h"

namespace {

using bench::Picture;
using bench::Recording;

std::string printable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) out += c == '\x1b' ? std::string("\\e") : std::string(1, c);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: bench_bound RECORDING ENTRY\n";
    return 2;
  }
  Recording recording;
  bench::Entry entry;
  try {
    std::ifstream in(argv[1], std::ios::binary);
    recording = bench::read_recording(in);
    entry = bench::read_entry(argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "bench_bound: " << error.what() << "\n";
    return 2;
  }
  bench::BoundFinder finder(entry);
  for (std::size_t part = 0; part < recording.parts.size(); ++part) {
    const std::string& label = recording.parts[part].label;
    if (label.empty() || label == "-") continue;
    const Picture before =
        bench::picture_with_pen([&] { return bench::replayed(recording, part); });
    const Picture after = bench::picture_of(*bench::replayed(recording, part + 1));
    const std::string bound = finder.cheapest_change(before, after);
    auto check = bench::replayed(recording, part);
    check->feed(bound);
    const std::string wrong = bench::difference(bench::picture_of(*check), after);
    if (!wrong.empty()) {
      std::cerr << "bench_bound: the bound of part " << part << " (" << label
                << ") draws a wrong picture: " << wrong << "\n"
                << printable(bound) << "\n";
      return 1;
    }
    std::cout << label << " " << recording.parts[part].bytes.size() << " " << bound.size()
              << std::endl;
  }
  return 0;
}
