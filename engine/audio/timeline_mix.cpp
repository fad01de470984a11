// MixBlip and the direct mix of one span.
#include "engine/audio/timeline_mix.hpp"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "engine/audio/audio_filter_host.hpp"
#include "engine/audio/item_audio.hpp"
#include "engine/audio/mix_gain.hpp"
#include "engine/audio/mixer_history.hpp"
#include "engine/audio/sample_channels.hpp"
#include "engine/timeline/clip_table.hpp"
#include "engine/timeline/track_item_handles.hpp"
#include "lumacore/audio_mix.h"
#include "lumacore/audio_samples.h"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/project_settings.h"
#include "lumacore/rubber_bands.h"

namespace luma::audio {
namespace {

// Returned by mixSpanDirect when the span's byte range cannot be formed; MixBlip also returns -50
// for bad arguments.
constexpr int16_t kBadRequest = -50;
constexpr int32_t kAutomationRamp = 0;  // ticks: a move is written where it is heard

// What the mix reads of the project's settings, and resampleQ held at 0
// while a mixer or meter is shown (so that playback keeps pace).
class MixSettings {
 public:
  // Without a settings block, settings_ stays null and nothing is restored. With a block and quick
  // set, resampleQ is saved and then held at 0 for as long as this object lives.
  explicit MixSettings(bool quick) {
    const Handle block = psetGetGlobalSetting();
    if (block == nullptr || *block == nullptr) return;
    settings_ = reinterpret_cast<ProjectSettings *>(*block);
    if (quick) {
      savedQuality_ = settings_->audio.resampleQ;
      settings_->audio.resampleQ = 0;
      restore_ = true;
    }
  }
  // The handle is fetched again rather than reusing settings_, so the quality goes back into
  // whatever block the handle holds now; if it holds none, the saved value is dropped.
  ~MixSettings() {
    if (restore_) {
      const Handle block = psetGetGlobalSetting();
      if (block != nullptr && *block != nullptr)
        reinterpret_cast<ProjectSettings *>(*block)->audio.resampleQ = savedQuality_;
    }
  }
  MixSettings(const MixSettings &) = delete;
  MixSettings &operator=(const MixSettings &) = delete;

  bool logFade() const { return settings_ != nullptr && settings_->audio.logfade != 0; }
  bool ignoreBands() const { return settings_ != nullptr && settings_->rendering.ignorerubberbands != 0; }
  bool ignoreFilters() const { return settings_ != nullptr && settings_->rendering.ignoreaudfilters != 0; }

 private:
  ProjectSettings *settings_ = nullptr;
  int32_t savedQuality_ = 0;
  bool restore_ = false;
};

// Blocks of the mix, grown to the largest span and kept: the
// accumulators, one track's block and the filters' second block.
size_t gBufferLimit = SIZE_MAX;

// The vectors only grow. The one exception is a failed request, which empties all three. Each
// holds at least `length` elements, which covers the span's sample count at either width.
struct MixBuffers {
  std::vector<int32_t> acc;
  std::vector<uint8_t> block;
  std::vector<uint8_t> scratch;

  // False when `length` passes gBufferLimit or an allocation throws; spanBytes never yields a
  // negative length.
  bool reserve(int32_t length) {
    try {
      if (static_cast<size_t>(length) > gBufferLimit) throw std::bad_alloc();
      if (acc.size() < static_cast<size_t>(length)) acc.resize(static_cast<size_t>(length));
      if (block.size() < static_cast<size_t>(length)) block.resize(static_cast<size_t>(length));
      if (scratch.size() < static_cast<size_t>(length)) scratch.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc &) {
      // Released, so that the next span asks again.
      acc = {};
      block = {};
      scratch = {};
      return false;
    }
    return true;
  }
};

// One set of buffers is shared by every span and created on first use; their contents last only
// until the next span reserves them.
MixBuffers &buffers() {
  static MixBuffers b;
  return b;
}

struct TrackContent {
  int32_t index = 0;  // among the audio tracks
  TrackItem *item = nullptr;
};

// The band's gain at the item-relative time: its value on a 16384-step
// scale x 8; no band is unity.
int32_t bandGain(const TrackItem &item, int32_t offset) {
  const Handle band = tracks::loadHandle(item, tracks::ItemHandle::GainBand);
  return band != nullptr ? GetRubberValue(band, offset, 16384) * 8 : kUnityGain;
}

// The gain of a track from its mixer fader, recording the fader into the
// gain band while automation is written.
int32_t mixerGain(AudioMixerTrack &fader, int32_t trackIndex, const TrackItem &item, int32_t offset) {
  // A fader that is automated, or has moved (nextGain differs from gain), takes nextGain. If it is
  // automated, in write mode, unlocked and unsilenced, and has a gain band, that value is also
  // recorded. Otherwise, in read or write mode, the fader follows the band; in any other mode its
  // gain is left as it is.
  const Handle band = tracks::loadHandle(item, tracks::ItemHandle::GainBand);
  const bool automated = (fader.flags & kMixerGainAutomated) != 0;
  if (automated || fader.nextGain != fader.gain) {
    if (fader.automation == kMixerAutomationWrite && fader.silent == 0 && fader.locked == 0 && automated &&
        band != nullptr) {
      // The recorded value is nextGain held to 0 ... 2, times 128: 1.0 is recorded as 128, 2.0 as
      // 256.
      recordAutomation(trackIndex, AutomationPoint{band, offset,
                                                   static_cast<int32_t>(std::clamp(fader.nextGain, 0.0f, 2.0f) * 128),
                                                   kAutomationRamp});
    }
    fader.gain = fader.nextGain;
  } else if (fader.automation == kMixerAutomationRead || fader.automation == kMixerAutomationWrite) {
    // The band on a 16384 scale, divided by 8192: a value of 8192 reads as 1.0 and 16384 as 2.0;
    // no band reads 1.0.
    fader.gain = band != nullptr ? static_cast<float>(GetRubberValue(band, offset, 16384)) / 8192.0f : 1.0f;
    fader.nextGain = fader.gain;
  }
  // Set before the silence check, so a silenced track still shows its fader's gain.
  fader.gainShown = fader.gain;
  if (fader.silent != 0) return 0;
  // 16.16 fixed point, with the gain held to 0 ... 32767 first: 1.0 gives 65536, 0.5 gives 32768.
  return static_cast<int32_t>(std::clamp(fader.gain, 0.0f, 32767.0f) * 65536.0f);
}

bool trackTakesPart(int16_t mapping, int32_t index, Handle timeline) {
  // A mapping with every bit of kMixAllTracks admits the track without reading its own mapping;
  // otherwise the two mappings must share a bit.
  return (mapping & kMixAllTracks) == kMixAllTracks || (GetTrackMapping(kTrackAudio, index, timeline) & mapping) != 0;
}

// An item the mix can copy straight through: no clip gain, and neutral
// bands (or bands ignored). A missing band is neutral.
bool neutral(const TrackItem &item, int32_t offset, bool ignoreBands) {
  const int32_t percent = GetClipGain(item.clipID);
  if (percent != 0 && percent != 100) return false;
  if (ignoreBands) return true;
  const Handle gain = tracks::loadHandle(item, tracks::ItemHandle::GainBand);
  const Handle pan = tracks::loadHandle(item, tracks::ItemHandle::PanBand);
  // Bands are read on a 200-step scale and must sit at exactly 100 at this offset to count as
  // neutral; no other point is checked.
  return (gain == nullptr || GetRubberValue(gain, offset, 200) == 100) &&
         (pan == nullptr || GetRubberValue(pan, offset, 200) == 100);
}

const TDB &referenceBase(const SpanRequest &request) {
  // Uses the current time base when its scale is positive, else the request's base, whose scale
  // MixBlip checked; so the conversions never divide by zero.
  const TDB *current = GetCurrentTimeBase(0);
  return current != nullptr && current->scale > 0 ? *current : request.base;
}

}  // namespace

size_t setMixBufferLimit(size_t bytes) { return std::exchange(gBufferLimit, bytes); }

void zeroMeters(AudioMixerRec *mixer, AudioMasterMeter *master) {
  if (mixer != nullptr) {
    SetMixerVU(mixer, -1, 0.0f);
    // The count is held to 0 ... kMixerMaxTracks, so a bad trackCount never indexes past the
    // tracks array.
    for (int32_t t = 0; t < std::clamp<int32_t>(mixer->trackCount, 0, kMixerMaxTracks); ++t) {
      mixer->tracks[t].gainShown = 0.0f;
      mixer->tracks[t].panShown = 0.0f;
    }
  }
  if (master != nullptr) {
    SetMasterVU(master, 0, 0.0f);
    SetMasterVU(master, 1, 0.0f);
  }
}

bool spanBytes(const SpanRequest &request, int64_t *first, int32_t *length) {
  const TDB &r = referenceBase(request);
  const Format format = formatOfFlags(request.flags);
  // Ticks of the request's base become ticks of the reference scale (truncated), then bytes.
  // Example: base scale 600, reference scale 30, start 1200 gives 60 ticks; at 44100 Hz stereo
  // 16-bit, 60 x 176400 / 30 = 352800 bytes.
  const auto toBytes = [&](int64_t ticks) {
    return bytesOfTicks(ticks * r.scale / request.base.scale, r.scale, request.rate, format);
  };
  *first = toBytes(request.start);
  // Both ends are converted, not the length. So when one span's end tick is the next span's start,
  // the two byte ranges meet exactly. The sum is taken in 64 bits.
  const int64_t end = toBytes(int64_t{request.start} + request.base.samp);
  if (end - *first < 0 || end - *first > INT32_MAX) return false;
  *length = static_cast<int32_t>(end - *first);
  return true;
}

int16_t mixSpanDirect(const SpanRequest &request, uint8_t *output, int32_t *byteCount) {
  // Built first: while a mixer or meter is shown the resampling quality is held at 0, and it is
  // restored on every return.
  const MixSettings settings(request.mixer != nullptr || request.master != nullptr);
  const Format format = formatOfFlags(request.flags);
  const int silence = is16Bit(format) ? 0 : 128;
  int64_t first = 0;
  int32_t length = 0;
  if (!spanBytes(request, &first, &length)) {
    *byteCount = 0;
    return kBadRequest;
  }
  *byteCount = length;
  const TDB &r = referenceBase(request);
  // The span start in reference ticks: items are looked up at this time and item offsets are taken
  // from it.
  const auto t = static_cast<int32_t>(int64_t{request.start} * r.scale / request.base.scale);

  // The audio tracks with an item at t that the mapping admits.
  TrackContent content[kMixerMaxTracks];
  int32_t found = 0;
  const int32_t tracks = std::min<int32_t>(CountTypeTracks(kTrackAudio, request.timeline), kMixerMaxTracks);
  for (int32_t i = 0; i < tracks; ++i) {
    TrackSegQuery query{kTrackAudio, i, t, nullptr, request.timeline};
    GetTrackSegPtr(&query);
    if (query.item != nullptr && trackTakesPart(request.mapping, i, request.timeline))
      content[found++] = TrackContent{i, query.item};
  }

  ItemSpan span;
  span.spanByte = first;
  span.length = length;
  span.time = t;
  span.timeBase = r;
  span.flags = request.flags;
  span.rate = request.rate;
  span.runFilters = !settings.ignoreFilters();

  int16_t result = 0;
  // Nothing to mix gives silence and zeroed meters. One neutral item with no mixer is fetched
  // straight into output. Anything else is summed through the accumulators.
  if (found == 0) {
    std::memset(output, silence, static_cast<size_t>(length));
    zeroMeters(request.mixer, request.master);
  } else if (found == 1 && request.mixer == nullptr &&
             neutral(*content[0].item, t - content[0].item->start, settings.ignoreBands())) {
    MixBuffers &b = buffers();
    if (!b.reserve(length)) {
      std::memset(output, silence, static_cast<size_t>(length));
      result = memFullErr;
    } else {
      span.item = content[0].item;
      // The item is written to output at unity, with scratch as the filters' second block; the
      // master meter then reads the output.
      result = itemAudio(span, output, b.scratch.data());
      ComputeBufferVU(request.master, output, request.flags, length);
    }
  } else {
    MixBuffers &b = buffers();
    if (!b.reserve(length)) {
      // No accumulators: silence of the span's length, never what the
      // block held before.
      std::memset(output, silence, static_cast<size_t>(length));
      zeroMeters(request.mixer, request.master);
      return memFullErr;
    }
    const int32_t samples = is16Bit(format) ? length / 2 : length;
    int32_t contributing = 0;
    for (int32_t c = 0; c < found; ++c) {
      TrackItem &item = *content[c].item;
      const int32_t offset = t - item.start;
      // Tracks numbered past the mixer's trackCount get no fader and fall back to their gain band.
      AudioMixerTrack *fader =
          request.mixer != nullptr && content[c].index < request.mixer->trackCount ? &request.mixer->tracks[content[c].index]
                                                                                  : nullptr;
      // The lock is read before mixerGain, which records no automation on a locked track.
      if (fader != nullptr) fader->locked = GetTrackLock(kTrackAudio, content[c].index, request.timeline);
      int32_t gain = kUnityGain;
      // With bands ignored, the fader is not consulted either, and the gain stays kUnityGain
      // before clip gain.
      if (!settings.ignoreBands()) gain = fader != nullptr ? mixerGain(*fader, content[c].index, item, offset)
                                                           : bandGain(item, offset);
      gain = withClipGain(gain, GetClipGain(item.clipID));
      if (settings.logFade()) gain = logFade(gain);
      span.item = &item;
      span.mixerTrack = fader;
      result = itemAudio(span, b.block.data(), b.scratch.data());
      // The first failed fetch ends the loop; tracks already summed are still limited into output
      // and metered, and the failure is returned.
      if (result != 0) break;
      float level = 0.0f;
      // A track at gain 0 is fetched but not summed, and its mixer meter shows 0.
      if (gain != 0) {
        if (request.mixer != nullptr) {
          level = accumulateMetered(b.block.data(), b.acc.data(), length, gain, request.flags, contributing == 0);
        } else {
          accumulate(b.block.data(), b.acc.data(), length, gain, request.flags, contributing == 0);
        }
        ++contributing;
      }
      if (fader != nullptr) SetMixerVU(request.mixer, content[c].index, level);
    }
    // With nothing summed, the accumulators are zeroed, so AudioLimit writes silence: 0 for 16-bit
    // samples, 128 for 8-bit.
    if (contributing == 0) std::memset(b.acc.data(), 0, static_cast<size_t>(samples) * sizeof(int32_t));
    AudioLimit(b.acc.data(), output, length, request.flags);
    // The master meter reads the accumulators, which hold the sum before clipping.
    meterAccumulators(b.acc.data(), samples, isStereo(format), request.master);
  }
  return result;
}

}  // namespace luma::audio

using namespace luma::audio;

namespace {

// A jump back (forwards play) or forward (backwards play) of the span
// start while looping: the pending filters forget their state and the
// meters start again.
void noteLoop(int32_t start, Handle timeline) {
  auto *loop = reinterpret_cast<AudioLoopRec *>(GetAGlobal(kSlotAudioLoop));
  if (loop == nullptr || loop->active == 0) return;
  // Forward play wraps when the start goes back, and backward play when it goes forward, unless
  // the last start was the loop start. Example: direction 1, lastStart 900, start 100 is a wrap.
  const bool wrapped = ((loop->direction > 0 && start < loop->lastStart) ||
                        (loop->direction < 0 && start > loop->lastStart)) &&
                       loop->lastStart != loop->loopStart;
  loop->lastStart = start;
  if (!wrapped) return;
  flushPendingFilters(timeline);
  FlushAudMixerAutomationHistory(nullptr, loop->loopStart, loop->loopEnd);
  InitAudMixerMasterVUHistory();
}

}  // namespace

extern "C" {

LUMA_API int16_t MixBlip(int32_t spanStart, void *output, int16_t flags, int32_t rate, void * /*scratch*/,
                         int16_t mapping, int32_t *byteCount, const TDB *base, Handle timeline, AudioMixerRec *mixer,
                         AudioMasterMeter *master) {
  // Cleared first, so every early failure reports 0 bytes.
  if (byteCount != nullptr) *byteCount = 0;
  if (output == nullptr || byteCount == nullptr || base == nullptr || base->scale <= 0 || base->samp < 0 || rate <= 0)
    return -50;
  // Without a loop record the mixer is dropped, so the mix never touches its faders or meters.
  if (GetAGlobal(kSlotAudioLoop) == 0) mixer = nullptr;
  noteLoop(spanStart, timeline);
  SpanRequest request;
  request.start = spanStart;
  request.base = *base;
  request.flags = static_cast<int16_t>(flags & (kAudioStereo | kAudio16Bit));
  request.rate = rate;
  request.mapping = mapping;
  request.timeline = timeline;
  request.mixer = mixer;
  request.master = master;
  auto *out = static_cast<uint8_t *>(output);
  const int16_t result = GetAGlobal(kSlotHighQualityMix) != 0 ? mixSpanHighQuality(request, out, byteCount)
                                                              : mixSpanDirect(request, out, byteCount);
  // The meters' and the automation's delay lines move on once per span.
  advanceMixerHistory();
  return result;
}

}  // extern "C"
