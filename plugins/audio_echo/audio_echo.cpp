// Echo: the clip's sound with repeats a delay apart, each softer by the
// feedback. The repeats carry from span to span; looped playback's wrap
// flushes them.
#include <cstring>

#include "audio_echo/echo_line.hpp"
#include "common/audio_filter_entry.hpp"
#include "lumacore/parameter_specs.h"

namespace {

using audio_echo::LineHeader;
using audio_echo::Settings;

// True only for a non-null handle with a master pointer, not variable, holding at least a
// Settings. The handle may be longer: the header and the delay line follow the settings.
bool holdsSettings(Handle h) {
  return h != nullptr && *h != nullptr && !IsVariable(h) && GetHandleSize(h) >= static_cast<int32_t>(sizeof(Settings));
}

class Echo final : public plugins::AudioFilter {
 public:
  // Without valid settings the span passes through unchanged. Returns -50 for a non-positive rate
  // and -108 when the handle cannot grow. Otherwise it returns 0.
  int16_t process(AudioFilterRecord &record) override {
    const Handle h = record.instanceData;
    if (!holdsSettings(h)) {
      std::memcpy(record.destination, record.source, static_cast<size_t>(record.bufferBytes));
      return 0;
    }
    Settings settings;
    std::memcpy(&settings, *h, sizeof settings);
    const int32_t channels = (record.format & kAudioStereo) != 0 ? 2 : 1;
    if (record.rate <= 0) return -50;
    LineHeader line;
    int16_t *samples = audio_echo::storedLine(reinterpret_cast<uint8_t *>(*h), GetHandleSize(h), settings,
                                              record.rate, channels, line);
    // Example: 250 ms at 44100 Hz stereo gives 11025 frames. That is 44100 bytes of line after the
    // 28 bytes of settings and header.
    if (samples == nullptr) {
      // A new line for these settings, rate and format: silent.
      const int32_t need = audio_echo::stateBytes(settings, record.rate, channels);
      // The settings were copied to a local first, and *h is read again after the resize. The
      // header bytes are only written once the span has run.
      if (SetHandleSize(h, need) != 0) return -108;
      line = LineHeader{record.rate, channels, audio_echo::delayFrames(settings, record.rate), 0};
      std::memset(*h + audio_echo::kLineOffset, 0, static_cast<size_t>(need - audio_echo::kLineOffset));
      samples = reinterpret_cast<int16_t *>(*h + audio_echo::kLineOffset);
    }
    audio_echo::runLine(settings, line, samples,
                        static_cast<const uint8_t *>(record.source), static_cast<uint8_t *>(record.destination),
                        record.bufferBytes, record.format);
    // Storing the moved position lets the next span's storedLine accept this line and carry the
    // repeats on.
    std::memcpy(*h + audio_echo::kStateOffset, &line, sizeof line);
    return 0;
  }
  // Existing valid settings are kept. The old handle is disposed only after the new one is made,
  // so a failure leaves the record as it was.
  int16_t makeDefaults(AudioFilterRecord &record) override {
    if (holdsSettings(record.instanceData)) return 0;
    const Settings defaults;
    Handle made = nullptr;
    if (PtrToHand(&defaults, &made, sizeof defaults) != 0) return -108;
    if (record.instanceData != nullptr) DisposeHandle(record.instanceData);
    record.instanceData = made;
    return 0;
  }
  // Forgets the repeats: the line is cut off the settings.
  int16_t flush(AudioFilterRecord &record) override {
    // Cutting the handle back to the settings alone makes storedLine's size check fail, so the
    // next process starts a silent line.
    if (holdsSettings(record.instanceData)) SetHandleSize(record.instanceData, sizeof(Settings));
    return 0;
  }
};

}  // namespace

// Echo has no fields: all state lives in each record's handle, so one object created on the first
// call serves every call.
extern "C" LUMA_API int16_t xFilter(int16_t selector, Handle record) {
  static Echo filter;
  return plugins::dispatchAudioFilter(filter, selector, record);
}
