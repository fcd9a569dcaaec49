// A QR code for the text screen: libqrencode's modules drawn two rows to a cell with the half
// block glyphs of code page 437, light modules as blocks, within a quiet zone of one module.
#pragma once

#include <string>
#include <vector>

namespace party {

// The rows of code page 437 characters that draw `text` as a QR code; empty when it cannot.
std::vector<std::string> qr_rows(const std::string& text);

}  // namespace party
