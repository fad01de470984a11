/*
 * Helpers for the audio-mix tests. SetUp extends FetchHost with discovery, project settings, the
 * timeline time base and an empty timeline handle. soundFile turns a sample vector into a WAV
 * file, and soundClip adds a clip for it. addItem places a track item on the audio track and
 * remembers it, so clearTimeline can free it before TearDown disposes the timeline and the
 * settings. mix runs MixBlip into a buffer pre-filled with 0xA5, to catch writes past the count it
 * reports. noise makes repeatable pseudo-random samples from a seed.
 */
#include "audio_mix_support.hpp"

#include <cstring>

#include "engine/timeline/track_item_handles.hpp"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/project_settings.h"
#include "lumacore/rubber_bands.h"

namespace mixtest {

void MixHost::SetUp() {
  FetchHost::SetUp();
  discover();
  ASSERT_NE(InitProjectSettings(), nullptr);
  SetCurrentTimeBase(0, &kTimelineBase);
  timeline = ScNewHandle(0);
  ASSERT_NE(timeline, nullptr);
}

void MixHost::TearDown() {
  clearTimeline();
  DisposeHandle(timeline);
  // The value SetAGlobal returns is the handle that was in the slot. It is disposed as the slot is
  // zeroed.
  DisposeHandle(reinterpret_cast<Handle>(SetAGlobal(kSlotProjectSettings, 0)));
  FetchHost::TearDown();
}

int16_t MixHost::soundFile(const std::string &name, int32_t rate, int channels, int bits,
                           const std::vector<int16_t> &samples) {
  media_test::Bytes data;
  for (const int16_t s : samples) {
    // 16-bit samples are written as u16. At any other depth only the low byte of each value is
    // kept.
    if (bits == 16) {
      data.u16(static_cast<uint16_t>(s));
    } else {
      data.u8(static_cast<uint8_t>(s));
    }
  }
  const int16_t fileID = file(name, media_test::waveFile(
                                        media_test::waveFormat(1, static_cast<uint16_t>(channels),
                                                               static_cast<uint32_t>(rate), static_cast<uint16_t>(bits)),
                                        data));
  EXPECT_NE(fileID, 0) << name;
  return fileID;
}

int32_t MixHost::soundClip(const std::string &name, int32_t rate, int channels, int bits,
                           const std::vector<int16_t> &samples) {
  const int16_t fileID = soundFile(name, rate, channels, bits, samples);
  // A failed file yields clip ID 0, and no clip is made.
  return fileID != 0 ? timelineClip(fileID) : 0;
}

int32_t MixHost::timelineClip(int16_t fileID) { return NewClip(fileID, &kTimelineBase, kClipAudio); }

TrackItem &MixHost::addItem(int32_t clipID, int32_t start, int32_t end) {
  // The item is allocated cleared, so its fields start at zero apart from those set here and the
  // clip handle.
  auto *item = reinterpret_cast<TrackItem *>(ScNewPtrClear(kTrackItemSize));
  item->clipID = clipID;
  item->start = start;
  item->end = end;
  luma::tracks::storeHandle(*item, luma::tracks::ItemHandle::ClipH, FindClip(clipID));
  // The list handed to AddTrackItem is a 4-byte handle holding the item's address.
  const Handle list = ScNewHandle(4);
  const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item));
  std::memcpy(*list, &address, 4);
  AddTrackItem(list, kTrackAudio, timeline);
  // The item is recorded for clearTimeline, which frees it.
  items.push_back(item);
  return *item;
}

void MixHost::clearTimeline() {
  // Each item's gain and pan bands and any filter handle are disposed before the item's own
  // memory.
  for (TrackItem *item : items) {
    DisposeGainBand(item);
    DisposePanBand(item);
    if (const Handle filters = luma::tracks::loadHandle(*item, luma::tracks::ItemHandle::Filters)) DisposeHandle(filters);
    ScDisposePtr(reinterpret_cast<Ptr>(item));
  }
  items.clear();
  // Entries are deleted one at a time until DeleteTrackItem reports none left.
  while (DeleteTrackItem(kTrackAny, 0, timeline)) {
  }
}

MixHost::Mixed MixHost::mix(int32_t start, int16_t flags, int32_t rate, AudioMixerRec *mixer, AudioMasterMeter *master,
                            int16_t mapping) {
  // The buffer holds four bytes per sample frame for one second at rate, plus 64 spare bytes:
  // 44100 gives 176,464 bytes. 0xA5 marks every byte not yet written.
  std::vector<uint8_t> out(static_cast<size_t>(rate) * 4 + 64, 0xA5);
  // Starting at -1 lets the EXPECT_GE below catch a count that MixBlip never set.
  int32_t count = -1;
  Mixed mixed;
  mixed.result = MixBlip(start, out.data(), flags, rate, nullptr, mapping, &count, &kTimelineBase, timeline, mixer,
                         master);
  EXPECT_GE(count, 0);
  // Nothing past the count is written.
  for (size_t i = static_cast<size_t>(std::max(count, 0)); i < out.size(); ++i) {
    if (out[i] != 0xA5) {
      ADD_FAILURE() << "byte " << i << " past the count " << count << " was written";
      break;
    }
  }
  // Only the bytes MixBlip reported are kept, with a negative count treated as 0.
  out.resize(static_cast<size_t>(std::max(count, 0)));
  mixed.bytes = std::move(out);
  return mixed;
}

std::vector<int16_t> MixHost::samples16(const std::vector<uint8_t> &bytes) {
  // The bytes are read as native-order int16 values, and an odd trailing byte is dropped.
  std::vector<int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

std::vector<int16_t> noise(size_t n, int32_t amplitude, uint32_t seed) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) {
    // A linear congruential step. The same seed always gives the same samples.
    seed = seed * 1664525u + 1013904223u;
    // The top 16 bits are non-negative, so the modulo gives 0 to 2 * amplitude and the result lies
    // in -amplitude to amplitude. An amplitude of 0 gives all zeros.
    s[i] = static_cast<int16_t>(static_cast<int32_t>(seed >> 16) % (2 * amplitude + 1) - amplitude);
  }
  return s;
}

}  // namespace mixtest
