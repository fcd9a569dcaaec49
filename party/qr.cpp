// QR codes with libqrencode.
#include "party/qr.h"

#include <qrencode.h>

#include <memory>

namespace party {
namespace {
// Encodes the text with libqrencode, then takes the modules two rows at a time and picks for each
// pair the glyph whose lit halves are its light modules.
constexpr char FULL = '\xDB', UPPER = '\xDF', LOWER = '\xDC', NONE = ' ';
}

std::vector<std::string> qr_rows(const std::string& text) {
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
  if (!code) return {};
  const int width = code->width, size = width + 2;  // the quiet zone around it
  auto light = [&](int x, int y) {
    x -= 1, y -= 1;
    if (x < 0 || y < 0 || x >= width || y >= width) return true;
    return (code->data[y * width + x] & 1) == 0;
  };
  std::vector<std::string> rows;
  for (int y = 0; y < size; y += 2) {
    std::string row;
    for (int x = 0; x < size; ++x) {
      // A QR code's width is odd, so size is too: 21 modules make 23 rows, and the twelfth pass,
      // at y = 22, has no lower row and leaves that half dark.
      const bool top = light(x, y), bottom = y + 1 < size ? light(x, y + 1) : false;
      row.push_back(top && bottom ? FULL : top ? UPPER : bottom ? LOWER : NONE);
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace party
