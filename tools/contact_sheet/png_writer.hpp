// A small PNG writer for the pictures our tests and tools show to people:
// 8-bit RGB, every line filtered by its left neighbour, deflated with the
// fixed Huffman codes and copies of the last place each three bytes were
// seen (flat areas, gradients and repeated pictures shrink to a few bits).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace scendra::tools {

// The PNG file of a width x height picture given as 3 bytes (red, green,
// blue) a pixel, lines top-down.
std::vector<uint8_t> encodePng(int32_t width, int32_t height, std::span<const uint8_t> rgb);

// Writes the file; false when it cannot be written.
bool writePng(const std::string &path, int32_t width, int32_t height, std::span<const uint8_t> rgb);

}  // namespace scendra::tools
