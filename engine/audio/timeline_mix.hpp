// The two ways MixBlip mixes a span: directly at the output's rate, and the
// high-quality way (three spans at an intermediate rate through the
// per-span cache, then the band-limited resampler).
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumacore/audio_render.h"
#include "lumacore/time.h"

namespace luma::audio {

struct SpanRequest {
  int32_t start = 0;  // ticks of base
  TDB base{};         // samp: the span's length in ticks
  int16_t flags = 0;
  int32_t rate = 0;
  int16_t mapping = 0;
  Handle timeline = nullptr;
  AudioMixerRec *mixer = nullptr;
  AudioMasterMeter *master = nullptr;
};

// The span's first byte and its length at the request's rate: the start
// and end converted to ticks of the current video time base, then to
// whole frames. False when they do not fit 32 bits.
bool spanBytes(const SpanRequest &request, int64_t *first, int32_t *length);

// Mixes the span into output (room for its length) and sets *byteCount. 0;
// -108 without accumulators (silence written); or the first failed fetch
// (the tracks before it mixed).
int16_t mixSpanDirect(const SpanRequest &request, uint8_t *output, int32_t *byteCount);

int16_t mixSpanHighQuality(const SpanRequest &request, uint8_t *output, int32_t *byteCount);

// The largest span the mix's buffers may take, in bytes (for tests: a
// smaller limit stands for memory that runs out). Returns the previous.
size_t setMixBufferLimit(size_t bytes);

// Every meter of the mixer and the master set to 0 (and the mixer's gain
// and pan displays).
void zeroMeters(AudioMixerRec *mixer, AudioMasterMeter *master);

}  // namespace luma::audio
