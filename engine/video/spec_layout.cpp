/*
 * Reads and writes the CompSpec header (two marks, then count and block size), and compSpecBytes
 * gives the total handle size those two imply.
 */
#include "engine/video/spec_layout.hpp"

#include <limits>

#include "engine/video/spec_bytes.hpp"
#include "lumacore/parameter_specs.h"

namespace luma::specs {
namespace {

bool hasMarks(std::span<const uint8_t> bytes) {
  return bytes.size() >= kHeaderBytes && loadAt<uint32_t>(bytes, 0) == kCompSpecMag1 && loadAt<uint32_t>(bytes, 4) == kCompSpecMag2;
}

}  // namespace

// Strictly more than 16 bytes, so a bare 16-byte header with the marks still counts as a plain
// block.
bool isVariable(std::span<const uint8_t> bytes) { return bytes.size() > kHeaderBytes && hasMarks(bytes); }

std::optional<Header> headerOf(std::span<const uint8_t> bytes) {
  if (!hasMarks(bytes)) return std::nullopt;
  return Header{loadAt<int32_t>(bytes, 8), loadAt<int32_t>(bytes, 12)};
}

std::optional<int32_t> compSpecBytes(int64_t count, int64_t specSize) {
  if (count < 0 || specSize < 0 || specSize > std::numeric_limits<int32_t>::max()) return std::nullopt;
  // Example: 3 keyframes of 100-byte blocks need 16 + 3 × 104 = 328 bytes.
  const int64_t entry = specSize + static_cast<int64_t>(kTimeBytes);
  // Dividing the limit checks that the header plus count × entry stays within int32 without
  // computing a product that could overflow.
  if (count != 0 && entry > (std::numeric_limits<int32_t>::max() - static_cast<int64_t>(kHeaderBytes)) / count)
    return std::nullopt;
  return static_cast<int32_t>(static_cast<int64_t>(kHeaderBytes) + count * entry);
}

void writeHeader(std::span<uint8_t> bytes, int32_t count, int32_t specSize) {
  const uint32_t header[4] = {kCompSpecMag1, kCompSpecMag2, static_cast<uint32_t>(count),
                              static_cast<uint32_t>(specSize)};
  std::memcpy(bytes.data(), header, sizeof header);
}

}  // namespace luma::specs
