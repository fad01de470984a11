// The high-quality mix: the span and its two neighbours mixed at the
// intermediate rate (global slots 172 and 173), each through the per-span
// cache, and the middle one resampled to the output rate by DoResample,
// which reads the neighbours as the filter's margins.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/audio/sample_channels.hpp"
#include "engine/audio/timeline_mix.hpp"
#include "engine/media/frame_cache.hpp"
#include "lumacore/audio_mix.h"
#include "lumacore/audio_samples.h"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"

namespace luma::audio {
namespace {

// The per-span cache's file key: the mix key (-1, the timeline) in the
// high 16 bits.
constexpr int32_t kTimelineMixKey = static_cast<int32_t>(0xFFFF0000u);

// One span at the intermediate rate into `into` (room for `budget` bytes):
// from the cache, or mixed and kept there. Its byte count, or -1.
int32_t cachedSpan(const SpanRequest &request, uint8_t *into, int32_t budget) {
  int64_t first = 0;
  int32_t length = 0;
  if (!spanBytes(request, &first, &length) || length > budget) return -1;
  if (const FrameRef entry = FindAudioSec(kTimelineMixKey, request.start, request.flags, request.rate); entry != 0) {
    if (CopyAudioSec(entry, into, length) == length) return length;
  }
  int32_t made = 0;
  const int16_t result = mixSpanDirect(request, into, &made);
  if (made != length) return -1;
  // A span with a failed fetch is used once and mixed again next time.
  if (result == 0) AddAudioSec(kTimelineMixKey, request.start, request.flags, request.rate, into, made);
  return made;
}

}  // namespace

int16_t mixSpanHighQuality(const SpanRequest &request, uint8_t *output, int32_t *byteCount) {
  const Format outFormat = formatOfFlags(request.flags);
  int64_t outFirst = 0;
  int32_t outLength = 0;
  if (!spanBytes(request, &outFirst, &outLength)) return -50;
  *byteCount = outLength;

  SpanRequest mid = request;
  mid.flags = static_cast<int16_t>((request.flags & kAudioStereo) | (GetAGlobal(kSlotHighQualityMix16) != 0 ? kAudio16Bit : 0));
  mid.rate = static_cast<int32_t>(GetAGlobal(kSlotHighQualityRate));
  const Format midFormat = formatOfFlags(mid.flags);
  // The budget of one span: integer frames per second (29.97 counts as
  // 29, which leaves room), four frames to spare.
  const int32_t framesPerSecond = request.base.samp > 0 ? std::max(1, request.base.scale / request.base.samp) : 1;
  const int64_t budget = int64_t{frameBytes(midFormat)} * (mid.rate / framesPerSecond + 4);

  // The three spans' buffer, grown to the largest budget and kept.
  static std::vector<uint8_t> parts;
  const bool made = mid.rate > 0 && budget <= INT32_MAX / 3 && [&] {
    try {
      if (parts.size() < static_cast<size_t>(budget) * 3) parts.resize(static_cast<size_t>(budget) * 3);
    } catch (const std::bad_alloc &) {
      parts = {};
      return false;
    }
    return true;
  }();
  if (!made) {
    std::memset(output, is16Bit(outFormat) ? 0 : 128, static_cast<size_t>(outLength));
    zeroMeters(request.mixer, request.master);
    return mid.rate > 0 ? memFullErr : -50;
  }

  // The neighbours are mixed without the meters: only the span heard
  // moves them.
  int32_t lengths[3] = {};
  size_t at = 0;
  for (int32_t k = -1; k <= 1; ++k) {
    SpanRequest part = mid;
    part.start = static_cast<int32_t>(std::clamp<int64_t>(int64_t{request.start} + k * int64_t{request.base.samp},
                                                          INT32_MIN, INT32_MAX));
    if (k != 0) part.mixer = nullptr, part.master = nullptr;
    lengths[k + 1] = cachedSpan(part, parts.data() + at, static_cast<int32_t>(budget));
    if (lengths[k + 1] < 0) {
      std::memset(output, is16Bit(outFormat) ? 0 : 128, static_cast<size_t>(outLength));
      return -50;
    }
    at += static_cast<size_t>(lengths[k + 1]);
  }

  const int32_t midFrame = frameBytes(midFormat);
  SampleDestination destination{output, outLength / frameBytes(outFormat)};
  ResampleRequest resample{};
  resample.source = parts.data();
  resample.pad = lengths[0] / midFrame;
  resample.bufferFrames = static_cast<int32_t>(at) / midFrame;
  resample.sourceFrames = lengths[1] / midFrame;
  resample.sourceFormat = mid.flags;
  resample.destination = &destination;
  resample.outputFormat = request.flags;
  resample.sourceRate = mid.rate;
  resample.outputRate = request.rate;
  return DoResample(&resample);
}

}  // namespace luma::audio

extern "C" LUMA_API void PurgeMixCache(void) {
  luma::media::cache::purgeWhere([](const luma::media::cache::CacheEntry &entry) {
    return entry.type == kFrameCacheAudio && entry.fileID == luma::audio::kTimelineMixKey;
  });
}
