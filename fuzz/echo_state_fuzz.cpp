// The echo filter's state as a saved project hands it back: settings, the
// line's header and its samples. Whatever the bytes, the line it finds is
// run over a block of sound, or a new one is made.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "audio_echo/echo_line.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider input(data, size);
  const int32_t rate = input.ConsumeIntegralInRange<int32_t>(1, 400000);
  const auto format = static_cast<int16_t>(input.ConsumeIntegralInRange<int32_t>(0, 3) << 8);
  const int32_t channels = (format & 0x0100) != 0 ? 2 : 1;
  std::vector<uint8_t> state = input.ConsumeRemainingBytes<uint8_t>();
  if (state.size() < sizeof(audio_echo::Settings)) return 0;
  audio_echo::Settings settings;
  std::memcpy(&settings, state.data(), sizeof settings);
  audio_echo::LineHeader line;
  int16_t *samples =
      audio_echo::storedLine(state.data(), static_cast<int32_t>(state.size()), settings, rate, channels, line);
  if (samples == nullptr) {
    state.assign(static_cast<size_t>(audio_echo::stateBytes(settings, rate, channels)), 0);
    line = audio_echo::LineHeader{rate, channels, audio_echo::delayFrames(settings, rate), 0};
    samples = reinterpret_cast<int16_t *>(state.data() + audio_echo::kLineOffset);
  }
  std::vector<uint8_t> block(64, 0x40), out(64);
  audio_echo::runLine(settings, line, samples, block.data(), out.data(), 64, format);
  return 0;
}
