// A WAVE file from any bytes, then its sound from a few positions.
#include <cstddef>
#include <cstdint>

#include "uncompressed/wave_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const importers::SpanSource source({data, size});
  importers::WaveInfo wave;
  if (importers::parseWave(source, wave) != 0) return 0;
  uint8_t out[4099];
  for (const int64_t position : {int64_t{-7}, int64_t{0}, int64_t{3}, wave.data.frames * 4 - 5}) {
    importers::readWaveAudio(source, wave, position, out);
  }
  return 0;
}
