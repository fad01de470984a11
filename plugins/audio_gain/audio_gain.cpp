// Gain: the clip's sound louder or softer by a keyframeable level.
#include <cstring>

#include "audio_gain/gain_kernel.hpp"
#include "common/audio_filter_entry.hpp"
#include "lumacore/parameter_specs.h"

namespace {

class Gain final : public plugins::AudioFilter {
 public:
  // A missing or short block leaves the default level of 100, which copies the sound unchanged.
  // The result is always 0.
  int16_t process(AudioFilterRecord &record) override {
    audio_gain::Settings settings;
    const Handle block = record.instanceData;
    if (block != nullptr && *block != nullptr && !IsVariable(block) &&
        GetHandleSize(block) >= static_cast<int32_t>(sizeof settings))
      std::memcpy(&settings, *block, sizeof settings);
    audio_gain::applyGain(static_cast<const uint8_t *>(record.source), static_cast<uint8_t *>(record.destination),
                          record.bufferBytes, record.format, settings.levelPercent);
    return 0;
  }
  int16_t makeDefaults(AudioFilterRecord &record) override {
    const Handle block = record.instanceData;
    // A variable handle, or one big enough for the settings, is kept as it is.
    if (block != nullptr && (IsVariable(block) || GetHandleSize(block) >= static_cast<int32_t>(sizeof(audio_gain::Settings))))
      return 0;
    const audio_gain::Settings defaults;
    Handle made = nullptr;
    if (PtrToHand(&defaults, &made, sizeof defaults) != 0) return -108;
    // The old handle is disposed only after the new one exists, so a failed copy leaves it in
    // place.
    if (block != nullptr) DisposeHandle(block);
    record.instanceData = made;
    return 0;
  }
};

}  // namespace

// Gain has no fields, so one object created on the first call serves every call.
extern "C" LUMA_API int16_t xFilter(int16_t selector, Handle record) {
  static Gain filter;
  return plugins::dispatchAudioFilter(filter, selector, record);
}
