/*
 * Routes each audio filter selector to the matching AudioFilter method, inside dispatchRecord with
 * kBadAudioRecord as its refusal result.
 */
#include "common/audio_filter_entry.hpp"

#include "common/record_entry.hpp"

namespace plugins {

int16_t dispatchAudioFilter(AudioFilter &filter, int16_t selector, Handle record) noexcept {
  return dispatchRecord<AudioFilterRecord>(record, kBadAudioRecord, [&](AudioFilterRecord &r) -> int16_t {
    switch (selector) {
      case kAudioFilterProcess: return filter.process(r);
      case kAudioFilterSetup: return filter.makeDefaults(r);
      // The silent setup answers kFilterSetupDone only when makeDefaults returns 0; when it fails,
      // the silent setup answers 0.
      case kAudioFilterSilentSetup: return filter.makeDefaults(r) == 0 ? int16_t{kFilterSetupDone} : int16_t{0};
      case kAudioFilterFlush: return filter.flush(r);
      default: return kUnknownAudioSelector;
    }
  });
}

}  // namespace plugins
