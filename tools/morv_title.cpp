// morv-title: builds the title screen image from its picture and colour map.
//
//   morv-title PICTURE COLOURS IMAGE
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/title_image.h"

namespace {
bool slurp(const char* name, std::string& text) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return static_cast<bool>(in);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: morv-title PICTURE COLOURS IMAGE\n";
    return 2;
  }
  std::string picture, colours, problem;
  if (!slurp(argv[1], picture) || !slurp(argv[2], colours)) {
    std::cerr << "morv-title: cannot read the sources\n";
    return 1;
  }
  std::optional<tools::TitleBytes> image = tools::build_title(picture, colours, problem);
  if (!image) {
    std::cerr << "morv-title: " << problem << "\n";
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary);
  out.write(reinterpret_cast<const char*>(image->data()),
            static_cast<std::streamsize>(image->size()));
  return out ? 0 : 1;
}
