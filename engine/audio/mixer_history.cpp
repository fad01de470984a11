// The delay lines and the exported fader and meter setters.
#include "engine/audio/mixer_history.hpp"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/audio/rubber_band_automation.hpp"
#include "lumacore/time.h"

namespace luma::audio {
namespace {

// Both delay setters clamp the delay to 0 ... 30 spans.
constexpr int32_t kMaxDelay = 30;
// Each ring holds delay + 4 entries, so with a delay of 30 a ring has 34 entries per track or
// channel.
constexpr int32_t kExtraEntries = 4;

// One entry of a track's ring: the meter level stored for that span, and the fader point waiting
// to be written when the entry is reused.
struct TrackEntry {
  float level = 0.0f;
  AutomationPoint automation;  // band null: nothing pending
};

// The track ring is laid out track by track: track t owns entries t x depth up to t x depth +
// depth - 1, and the master ring is laid out the same way per channel. Both rings index from the
// same position.
struct History {
  int32_t tracks = 0;
  int32_t trackDelay = 0;
  std::vector<TrackEntry> track;  // tracks x depth
  int32_t channels = 0;
  int32_t masterDelay = 0;
  std::vector<float> master;      // channels x depth
  int32_t position = 0;           // the entry of the span being mixed
  TDB timeBase{};

  static int32_t depth(int32_t delay) { return delay + kExtraEntries; }
  int32_t trackDepth() const { return depth(trackDelay); }
  int32_t masterDepth() const { return depth(masterDelay); }
  // Returns null when the track is out of range or no ring exists, and callers then skip the
  // delay. The double modulo keeps the slot in 0 ... d - 1 when position - back is negative. For
  // example, position 1, back 5 and d 9 give -4 % 9 = -4, then (-4 + 9) % 9 = 5, so track 2 maps
  // to entry 2 x 9 + 5 = 23.
  TrackEntry *trackEntry(int32_t t, int32_t back) {
    if (t < 0 || t >= tracks || track.empty()) return nullptr;
    const int32_t d = trackDepth();
    return &track[static_cast<size_t>(t * d + ((position - back) % d + d) % d)];
  }
  float *masterEntry(int32_t c, int32_t back) {
    if (c < 0 || c >= channels || master.empty()) return nullptr;
    const int32_t d = masterDepth();
    return &master[static_cast<size_t>(c * d + ((position - back) % d + d) % d)];
  }
};

// A function-local static, so every caller shares one history that is created on first use.
History &history() {
  static History h;
  return h;
}

// Clearing the point after writing it means the same point is never written twice.
void writePoint(AutomationPoint &point) {
  if (point.band != nullptr) writeAutomation(point.band, point.time, point.level, point.ramp);
  point = AutomationPoint{};
}

// Applies the setter to one track or, for -1, to every track of the record.
template <class Set>
void forTracks(AudioMixerRec *mixer, int32_t track, Set set) {
  if (mixer == nullptr) return;
  // The count is held to kMixerMaxTracks, so indexing tracks[] stays in range even if trackCount
  // is out of range. A track other than -1 that lies outside the count does nothing.
  const int32_t count = std::clamp<int32_t>(mixer->trackCount, 0, kMixerMaxTracks);
  if (track == -1) {
    for (int32_t t = 0; t < count; ++t) set(t, mixer->tracks[t]);
  } else if (track >= 0 && track < count) {
    set(track, mixer->tracks[track]);
  }
}

OSErr resize(std::vector<TrackEntry> &entries, size_t count) {
  try {
    entries.assign(count, TrackEntry{});
  } catch (const std::bad_alloc &) {
    // On failure the vector is left empty. The caller then sets the track count to 0, so
    // trackEntry returns null.
    entries.clear();
    return memFullErr;
  }
  return noErr;
}

}  // namespace

void recordAutomation(int32_t track, const AutomationPoint &point) {
  TrackEntry *entry = history().trackEntry(track, 0);
  if (entry == nullptr) {
    // Without a delay line the point is written at once.
    AutomationPoint now = point;
    writePoint(now);
    return;
  }
  // Only one point waits per track and span. A point already held in this entry is written first,
  // and the new one takes its place.
  writePoint(entry->automation);
  entry->automation = point;
}

void advanceMixerHistory() {
  History &h = history();
  ++h.position;
  // The entries the new position reuses leave the rings now.
  for (int32_t t = 0; t < h.tracks; ++t) {
    // After the increment, the entry at back 0 is the oldest entry of each track's ring. A point
    // recorded at position p is therefore written when position reaches p + depth, which is 7
    // advances later for a delay of 3.
    if (TrackEntry *entry = h.trackEntry(t, 0)) writePoint(entry->automation);
  }
}

}  // namespace luma::audio

using namespace luma::audio;

extern "C" {

// The next, current and shown gain all take the value at once.
LUMA_API void SetMixerGain(AudioMixerRec *mixer, int32_t track, float value) {
  forTracks(mixer, track, [&](int32_t, AudioMixerTrack &t) {
    t.nextGain = value;
    t.gain = value;
    t.gainShown = value;
  });
}

LUMA_API void SetMixerPan(AudioMixerRec *mixer, int32_t track, float value) {
  forTracks(mixer, track, [&](int32_t, AudioMixerTrack &t) {
    t.nextPan = value;
    t.pan = value;
    t.panShown = value;
  });
}

LUMA_API void SetMixerVU(AudioMixerRec *mixer, int32_t track, float value) {
  History &h = history();
  forTracks(mixer, track, [&](int32_t index, AudioMixerTrack &t) {
    TrackEntry *now = h.trackEntry(index, 0);
    if (now == nullptr) {
      t.level = value;
      return;
    }
    now->level = value;
    // The meter shows the level stored trackDelay spans earlier. With a delay of 2, a value stored
    // at position 10 is shown at position 12. Entries not yet written since the last reset read 0.
    t.level = h.trackEntry(index, h.trackDelay)->level;
  });
}

LUMA_API void SetMasterVU(AudioMasterMeter *meter, int32_t channel, float value) {
  // Only channels 0 and 1 are handled.
  if (meter == nullptr || channel < 0 || channel > 1) return;
  History &h = history();
  float *now = h.masterEntry(channel, 0);
  if (now == nullptr) {
    meter->level[channel] = value;
    return;
  }
  *now = value;
  meter->level[channel] = *h.masterEntry(channel, h.masterDelay);
}

LUMA_API OSErr SetAudMixerVUDelay(int32_t tracks, int32_t delay) {
  History &h = history();
  tracks = std::clamp<int32_t>(tracks, 0, kMixerMaxTracks);
  delay = std::clamp<int32_t>(delay, 0, kMaxDelay);
  // If nothing changes and a ring exists, the history is kept as it is.
  if (tracks == h.tracks && delay == h.trackDelay && !h.track.empty()) return noErr;
  // Pending points are written before the ring is replaced, so resizing loses no automation.
  for (TrackEntry &entry : h.track) writePoint(entry.automation);
  h.tracks = tracks;
  h.trackDelay = delay;
  const OSErr made = resize(h.track, static_cast<size_t>(tracks) * static_cast<size_t>(History::depth(delay)));
  // With 0 tracks, meters show values at once and points are written at once.
  if (made != noErr) h.tracks = 0;
  return made;
}

LUMA_API OSErr SetAudMasterVUDelay(int32_t channels, int32_t delay) {
  History &h = history();
  channels = std::clamp<int32_t>(channels, 0, 2);
  delay = std::clamp<int32_t>(delay, 0, kMaxDelay);
  if (channels == h.channels && delay == h.masterDelay && !h.master.empty()) return noErr;
  h.channels = channels;
  h.masterDelay = delay;
  try {
    // For example, 2 channels with a delay of 30 give 68 entries.
    h.master.assign(static_cast<size_t>(channels) * static_cast<size_t>(History::depth(delay)), 0.0f);
  } catch (const std::bad_alloc &) {
    h.master.clear();
    h.channels = 0;
    return memFullErr;
  }
  return noErr;
}

LUMA_API void InitAudMixerMasterVUHistory(void) {
  History &h = history();
  // Resetting discards pending points without writing them.
  for (TrackEntry &entry : h.track) entry = TrackEntry{};
  std::fill(h.master.begin(), h.master.end(), 0.0f);
  h.position = 0;
  // The time base is copied only when one is available; otherwise the previous one is kept.
  if (const TDB *base = GetCurrentTimeBase(0)) h.timeBase = *base;
}

LUMA_API void FlushAudMixerAutomationHistory(AudioMixerRec *, int32_t from, int32_t to) {
  for (TrackEntry &entry : history().track) {
    // Points whose time lies in the inclusive range from ... to are written, and others keep
    // waiting.
    if (entry.automation.band != nullptr && entry.automation.time >= from && entry.automation.time <= to)
      writePoint(entry.automation);
  }
}

LUMA_API void ComputeBufferVU(AudioMasterMeter *meter, const void *block, int16_t flags, int32_t bytes) {
  if (meter == nullptr || block == nullptr || bytes <= 0) return;
  const bool stereo = (flags & kAudioStereo) != 0;
  const bool wide = (flags & kAudio16Bit) != 0;
  int32_t peak[2] = {0, 0};
  // In 16-bit mode an odd trailing byte is ignored.
  const size_t count = static_cast<size_t>(wide ? bytes / 2 : bytes);
  // Negative samples do not count: only the largest positive value.
  if (wide) {
    const auto *s = static_cast<const int16_t *>(block);
    for (size_t i = 0; i < count; ++i) peak[stereo ? i & 1 : 0] = std::max<int32_t>(peak[stereo ? i & 1 : 0], s[i]);
  } else {
    const auto *u = static_cast<const uint8_t *>(block);
    for (size_t i = 0; i < count; ++i)
      peak[stereo ? i & 1 : 0] = std::max<int32_t>(peak[stereo ? i & 1 : 0], int32_t{u[i]} - 128);
  }
  const float full = wide ? 32767.0f : 127.0f;
  // Interleaved stereo puts even samples in peak[0] and odd samples in peak[1]. A one-channel
  // meter fed stereo data shows the larger of the two peaks.
  if (stereo && meter->channels > 1) {
    SetMasterVU(meter, 0, static_cast<float>(peak[0]) / full * meter->factor[0]);
    SetMasterVU(meter, 1, static_cast<float>(peak[1]) / full * meter->factor[1]);
  } else if (meter->channels >= 1) {
    SetMasterVU(meter, 0, static_cast<float>(std::max(peak[0], peak[1])) / full * meter->factor[0]);
  }
}

}  // extern "C"
