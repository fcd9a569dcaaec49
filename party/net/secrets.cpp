// Random codes and tokens from getrandom.
#include "party/net/secrets.h"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace party {
namespace {

template <std::size_t N>
std::array<std::uint8_t, N> random_bytes() {
  std::array<std::uint8_t, N> bytes{};
  std::size_t got = 0;
  // getrandom may give fewer bytes than asked, so the loop asks for the rest until all N are
  // filled.
  while (got < N) {
    ssize_t n = getrandom(bytes.data() + got, N - got, 0);
    // Throwing keeps a partly filled array from becoming a code or token.
    if (n < 0) throw std::runtime_error("no random numbers from the kernel");
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace

// Sixteen letters: each takes four bits of a byte, evenly.
std::string new_room_code() {
  static_assert(ROOM_LETTERS.size() == 16);
  std::string code;
  // The mask keeps the index within 0..15: byte 0x2B gives 11, the letter R.
  for (std::uint8_t b : random_bytes<ROOM_CODE_LETTERS>()) code.push_back(ROOM_LETTERS[b & 15]);
  return code;
}

std::string new_token() {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string token;
  for (std::uint8_t b : random_bytes<16>()) {
    // High half first: byte 0x2B adds "2", then "b".
    token.push_back(HEX[b >> 4]);
    token.push_back(HEX[b & 15]);
  }
  return token;
}

bool same_secret(std::string_view a, std::string_view b) {
  // The loop indexes `b` by the size of `a`, so the sizes must match first.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // Differing bits gather here instead of ending the loop early.
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace party
