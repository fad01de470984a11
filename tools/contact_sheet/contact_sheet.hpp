// A contact sheet: pictures side by side in a grid, each row a group a
// reader compares, written as a PNG that any image viewer opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scendra::tools {

// A picture as 32-bit words 0xAARRGGBB, lines top-down. The sheet shows its
// colour; alpha is left out.
struct SheetPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> words;
};

// Lays the pictures out row by row, `columns` a row, with a grey gap of
// `gap` pixels around each, and writes the PNG. False when it cannot be
// written.
bool writeContactSheet(const std::string &path, const std::vector<SheetPicture> &pictures, int32_t columns,
                       int32_t gap = 2);

}  // namespace scendra::tools
