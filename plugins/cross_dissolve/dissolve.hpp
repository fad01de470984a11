// The cross dissolve: every byte of every pixel (alpha too) between the two
// sources by the progress.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dissolve {

// The weight of source 2 in 256ths: part / total rounded, held to 0 ... 256;
// 0 when total is not positive.
uint32_t weightOf(int32_t part, int32_t total);

// out = (first x (256 - weight) + second x weight + 128) / 256, byte by
// byte, for `bytes` bytes.
void mixRow(const uint8_t *first, const uint8_t *second, uint8_t *out, size_t bytes, uint32_t weight);

}  // namespace dissolve
