/*
 * Writes silence for a format: every byte 0 for 16-bit samples, 128 for 8-bit samples.
 */
#include "engine/audio/sample_format.hpp"

#include <cstring>

namespace luma::audio {

void fillSilence(void *destination, size_t frames, Format format) {
  const size_t bytes = frames * static_cast<size_t>(frameBytes(format));
  std::memset(destination, is16Bit(format) ? 0 : 128, bytes);
}

}  // namespace luma::audio
