#include "engine/audio/item_audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_filter_host.hpp"
#include "engine/audio/sample_channels.hpp"
#include "engine/timeline/clip_table.hpp"
#include "engine/timeline/track_item_handles.hpp"
#include "lumacore/rubber_bands.h"

namespace luma::audio {
namespace {

// The mixer's pan fader (0 left, 0.5 centre, 1 right) as a pan.
int32_t faderPan(float fader) {
  if (!std::isfinite(fader)) return 0;
  return static_cast<int32_t>(std::lround(std::clamp(fader, 0.0f, 1.0f) * 200.0f)) - 100;
}

}  // namespace

int32_t itemPan(const TrackItem &item, int32_t offset) {
  const Handle band = tracks::loadHandle(item, tracks::ItemHandle::PanBand);
  return band != nullptr ? 100 - GetRubberValue(band, offset, 200) : 0;
}

int16_t itemAudio(const ItemSpan &span, uint8_t *destination, uint8_t *scratch) {
  const Format format = formatOfFlags(span.flags);
  const int silence = is16Bit(format) ? 0 : 128;
  std::memset(destination, silence, static_cast<size_t>(span.length));
  const TrackItem &item = *span.item;
  const ClipRecord *clip = clips::clipRecord(item.clipID);
  if (clip == nullptr) return 1;
  const TDB base = clip->tdb;
  const auto bytes = [&](int64_t ticks) { return bytesOfTicks(ticks, base.scale, span.rate, format); };

  // The part of the span the item covers, in bytes of the timeline.
  const int64_t itemStart = bytes(item.start);
  const int64_t itemEnd = bytes(item.end);
  const int64_t from = std::max(span.spanByte, itemStart);
  const int64_t to = std::min(span.spanByte + span.length, itemEnd);
  if (to <= from) return 0;
  const auto count = static_cast<int32_t>(to - from);
  uint8_t *block = destination + (from - span.spanByte);
  const int64_t intoItem = from - itemStart;

  // The clip's sound covers [in, out + one frame); a clip that plays
  // backwards reads the mirrored stretch and turns it round.
  const bool backwards = clip->backwards != 0;
  const int64_t clipByte = backwards ? bytes(int64_t{clip->markers[kClipOutMarker]} + base.samp) - intoItem - count
                                     : bytes(clip->markers[kClipInMarker]) + intoItem;
  const int64_t secondBytes = int64_t{span.rate} * frameBytes(format);
  const int64_t second = clipByte >= 0 ? clipByte / secondBytes : (clipByte - secondBytes + 1) / secondBytes;
  int16_t result = GetAudioBlip(item.clipID, static_cast<int32_t>(second),
                                static_cast<int32_t>(clipByte - second * secondBytes), count, block, span.flags,
                                span.rate);
  if (result != 0) return result;
  // Turned round before anything else, so that filters hear the clip as it
  // plays and the mix sums it in playing order.
  if (backwards) reverseFrames(block, count, format);

  const Handle filters = tracks::loadHandle(item, tracks::ItemHandle::Filters);
  if (span.runFilters && hasActiveAudioFilters(filters)) {
    FilterPass pass;
    pass.clipID = item.clipID;
    pass.clipBase = base;
    pass.clipTime = GetLocalFrame(span.time, &span.timeBase, &item, 1);
    pass.clipByte = clipByte;
    const int64_t total = bytes(int64_t{clip->markers[kClipOutMarker]} + base.samp) - bytes(clip->markers[kClipInMarker]);
    pass.totalBytes = static_cast<int32_t>(std::clamp<int64_t>(total, 0, INT32_MAX));
    pass.flags = span.flags;
    pass.rate = span.rate;
    result = runAudioFilters(filters, block, scratch, count, pass);
    if (result != 0) return result;
  }
  applyChannelMode(block, count, format, GetClipChannelMode(item.clipID));
  const int32_t offset = TDB_TimePosConvert(span.time, &span.timeBase, &base) - item.start;
  applyPan(block, count, format, span.mixerTrack != nullptr ? faderPan(span.mixerTrack->pan) : itemPan(item, offset));
  return 0;
}

}  // namespace luma::audio
