// The entry of an audio filter ("xFilter", kind 'AFlt') dispatched by
// selector to the methods of one object. A plug-in derives from
// AudioFilter, overrides what it answers and exports
//
//   extern "C" LUMA_API int16_t xFilter(int16_t selector, Handle record) {
//     static MyFilter filter;
//     return plugins::dispatchAudioFilter(filter, selector, record);
//   }
//
// By default the setup accepts the instance data the record holds (making
// the filter's defaults when it holds none), the silent setup is done once
// the record holds a block, and the flush has nothing to forget; any other
// selector gives kUnknownAudioSelector.
#pragma once

#include <cstdint>

#include "lumacore/audio_filters.h"

namespace plugins {

inline constexpr int16_t kBadAudioRecord = 1;
inline constexpr int16_t kUnknownAudioSelector = -1;

class AudioFilter {
 public:
  virtual ~AudioFilter() = default;
  // The destination from the source, bufferBytes bytes of the record's format.
  virtual int16_t process(AudioFilterRecord &record) = 0;
  // Makes the instance data hold the filter's block. 0, or -108.
  virtual int16_t makeDefaults(AudioFilterRecord &record) = 0;
  virtual int16_t flush(AudioFilterRecord &) { return 0; }
};

int16_t dispatchAudioFilter(AudioFilter &filter, int16_t selector, Handle record) noexcept;

}  // namespace plugins
