#include "engine/video/dib_rle8.hpp"

#include <algorithm>
#include <cstring>

namespace luma::video::dib {

void decodeRle8(std::span<const uint8_t> data, int32_t width, int32_t height, std::span<uint8_t> out) {
  if (width <= 0 || height <= 0 || out.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
  // Positions may run past the picture; they only grow, by at most 255 a step.
  int64_t x = 0, y = 0;
  size_t at = 0;
  // The pixels of a run of `count` from x that lie inside the picture.
  const auto inside = [&](int64_t count) { return y < height && x < width ? std::min<int64_t>(count, width - x) : 0; };
  const auto target = [&] { return out.data() + y * width + x; };  // only while inside

  while (at + 2 <= data.size() && y < height) {
    const uint8_t count = data[at], value = data[at + 1];
    at += 2;
    if (count != 0) {
      if (const int64_t n = inside(count); n > 0) std::memset(target(), value, static_cast<size_t>(n));
      x += count;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return;
      case 2:  // skip
        if (at + 2 > data.size()) return;
        x += data[at];
        y += data[at + 1];
        at += 2;
        break;
      default: {  // literal run
        const int64_t available = std::min<int64_t>(value, static_cast<int64_t>(data.size() - at));
        if (const int64_t n = std::min(inside(value), available); n > 0) {
          std::memcpy(target(), data.data() + at, static_cast<size_t>(n));
        }
        if (available < value) return;  // the data ends inside the run
        x += value;
        at += value + (value & 1u);
        break;
      }
    }
  }
}

}  // namespace luma::video::dib
