// The clip-audio step's filters through our gain and echo plug-ins, the
// flush of pending filters when looped playback wraps, and the mixer
// record: faders, silent tracks and meters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "audio_mix_support.hpp"
#include "engine/audio/mixer_history.hpp"
#include "engine/timeline/track_item_handles.hpp"
#include "lumacore/audio_filters.h"
#include "lumacore/audio_render.h"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/parameter_specs.h"
#include "lumacore/rubber_bands.h"

namespace mixtest {
namespace {

class Filters : public MixHost {
 protected:
  void SetUp() override {
    MixHost::SetUp();
    const auto folder = root / "plug-ins";
    std::filesystem::create_symlink(GAIN_MODULE, folder / "audio_gain.scx");
    std::filesystem::create_symlink(ECHO_MODULE, folder / "audio_echo.scx");
    gain = AddFile((folder / "audio_gain.scx").c_str(), 0, 0, 0);
    echo = AddFile((folder / "audio_echo.scx").c_str(), 0, 0, 0);
    ASSERT_NE(gain, 0);
    ASSERT_NE(echo, 0);
  }
  void TearDown() override {
    SetAGlobal(kSlotAudioLoop, 0);
    if (const auto pending = reinterpret_cast<Handle>(SetAGlobal(kSlotStatefulAudioFilters, 0))) DisposeHandle(pending);
    MixHost::TearDown();
  }
  // Gives the item one filter entry of the module with the instance data.
  static void addFilter(TrackItem &item, int16_t module, Handle instance) {
    FilterEntry entry{};
    entry.fileID = module;
    luma::storeField32(&entry, offsetof(FilterEntry, compSpec), instance);
    Handle list = nullptr;
    ASSERT_EQ(PtrToHand(&entry, &list, sizeof entry), 0);
    luma::tracks::storeHandle(item, luma::tracks::ItemHandle::Filters, list);
  }
  static Handle instanceOf(const TrackItem &item) {
    const Handle list = luma::tracks::loadHandle(item, luma::tracks::ItemHandle::Filters);
    return luma::loadField32<Handle>(*list, offsetof(FilterEntry, compSpec));
  }
  int16_t gain = 0, echo = 0;
};

// A second of 16-bit stereo: an impulse of 20000 in both channels at frame
// 0, silence after.
std::vector<int16_t> impulse() {
  std::vector<int16_t> s(44100 * 2, 0);
  s[0] = s[1] = 20000;
  return s;
}

TEST_F(Filters, GainFollowsItsKeyframes) {
  const int32_t clip = soundClip("tone.wav", 44100, 2, 16, std::vector<int16_t>(44100 * 2, 8000));
  TrackItem &item = addItem(clip, 0, 2997);
  const int32_t low[2] = {1, 50}, high[2] = {1, 150};
  Handle block = nullptr;
  ASSERT_EQ(PtrToHand(low, &block, sizeof low), 0);
  const CompSpec spec = NewCompSpec(block, gain, 0);
  ASSERT_NE(spec, nullptr);
  Handle last = nullptr;
  ASSERT_EQ(PtrToHand(high, &last, sizeof high), 0);
  ASSERT_EQ(InsertSingleSpec(spec, last, 1, 2000), 0);
  DisposeHandle(last);
  DisposeHandle(block);
  addFilter(item, gain, spec);
  // Clip time 0: 50 %; clip time 1000: halfway, 100 %; 2000 on: 150 %.
  EXPECT_EQ(samples16(mix(0).bytes)[0], 4000);
  EXPECT_EQ(samples16(mix(1000).bytes)[0], 8000);
  EXPECT_EQ(samples16(mix(2000).bytes)[1], 12000);
  DisposeCompSpec(instanceOf(item));
}

TEST_F(Filters, EchoCarriesAcrossSpansAndForgetsWhenTheLoopWraps) {
  const int32_t clip = soundClip("click.wav", 44100, 2, 16, impulse());
  TrackItem &item = addItem(clip, 0, 2997);
  const int32_t settings[3] = {1, 50, 50};  // 50 ms (2205 frames), 50 %
  Handle block = nullptr;
  ASSERT_EQ(PtrToHand(settings, &block, sizeof settings), 0);
  addFilter(item, echo, block);

  // The repeat lies in the second span, 2205 - 1471 frames into it.
  const std::vector<int16_t> first = samples16(mix(0).bytes);
  EXPECT_EQ(first[0], 20000);
  const std::vector<int16_t> second = samples16(mix(100).bytes);
  EXPECT_EQ(second[2 * (2205 - 1471)], 10000);
  EXPECT_EQ(second[2 * (2205 - 1471) + 1], 10000);

  // Played again without a loop, the span hears the line's old repeats
  // (the second repeat at frame 4410 lies further on: the line still holds
  // the first one, 10000, for the frame 2205 after the impulse).
  const std::vector<int16_t> again = samples16(mix(0).bytes);
  EXPECT_NE(again, first);

  // Looping forwards: the jump back to the loop's start flushes the echo,
  // and the span sounds as the first time.
  AudioLoopRec loop{1, 1, 0, 2997, 200};
  SetAGlobal(kSlotAudioLoop, reinterpret_cast<intptr_t>(&loop));
  mix(300);
  EXPECT_EQ(loop.lastStart, 300);
  const std::vector<int16_t> wrapped = samples16(mix(0).bytes);
  EXPECT_EQ(wrapped, first);
  EXPECT_EQ(loop.lastStart, 0);
  // The wrap emptied the pending list; this span noted the echo again.
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(GetAGlobal(kSlotStatefulAudioFilters))),
            static_cast<int32_t>(sizeof(PendingAudioFilter)));
  DisposeHandle(instanceOf(item));
}

TEST_F(Filters, MixerFadersSilentTracksAndMeters) {
  const int32_t a = soundClip("a.wav", 44100, 2, 16, std::vector<int16_t>(44100 * 2, 16000));
  const int32_t b = soundClip("b.wav", 44100, 2, 16, std::vector<int16_t>(44100 * 2, -32768));
  addItem(a, 0, 2997);
  addItem(b, 0, 2997);
  AudioLoopRec loop{0, 1, 0, 0, 0};
  SetAGlobal(kSlotAudioLoop, reinterpret_cast<intptr_t>(&loop));
  AudioMixerRec mixer{};
  mixer.trackCount = 2;
  SetMixerGain(&mixer, -1, 1.0f);
  SetMixerPan(&mixer, -1, 0.5f);
  mixer.tracks[0].nextGain = 0.5f;  // moved: taken as it is
  mixer.tracks[1].silent = 1;
  AudioMasterMeter master{2, {1.0f, 1.0f}, {0.0f, 0.0f}};
  const std::vector<int16_t> s = samples16(mix(0, kStereo16, 44100, &mixer, &master).bytes);
  // Half of 16000; the silent track adds nothing.
  EXPECT_EQ(s[0], 8000);
  EXPECT_FLOAT_EQ(mixer.tracks[0].gain, 0.5f);
  EXPECT_FLOAT_EQ(mixer.tracks[0].level, 8000 * 0.0000305185f);
  EXPECT_FLOAT_EQ(mixer.tracks[1].level, 0.0f);
  EXPECT_FLOAT_EQ(master.level[0], 8000 * 0.0000305185f);
  // A block of -32768 shows no level: negative peaks do not count.
  const std::vector<int16_t> low(8, -32768);
  ComputeBufferVU(&master, low.data(), kStereo16, 16);
  EXPECT_FLOAT_EQ(master.level[0], 0.0f);
  EXPECT_FLOAT_EQ(master.level[1], 0.0f);
}

TEST_F(Filters, MeterDelayShowsTheValueOfEarlierSpans) {
  ASSERT_EQ(SetAudMixerVUDelay(1, 2), 0);
  AudioMixerRec mixer{};
  mixer.trackCount = 1;
  InitAudMixerMasterVUHistory();
  std::vector<float> shown;
  for (int span = 1; span <= 4; ++span) {
    SetMixerVU(&mixer, 0, 0.1f * static_cast<float>(span));
    shown.push_back(mixer.tracks[0].level);
    luma::audio::advanceMixerHistory();
  }
  EXPECT_EQ(shown, (std::vector<float>{0.0f, 0.0f, 0.1f, 0.2f}));
  ASSERT_EQ(SetAudMixerVUDelay(0, 0), 0);
}

}  // namespace
}  // namespace mixtest

namespace mixtest {
namespace {

TEST_F(Filters, SetupMakesTheFiltersBlockAndWritesItBack) {
  const int32_t clip = soundClip("setup.wav", 44100, 2, 16, std::vector<int16_t>(44100 * 2, 100));
  FilterEntry entry{};
  entry.fileID = gain;
  EXPECT_EQ(AudFilterSetup(clip, &kTimelineBase, 0, &entry, nullptr, -1), 0);
  const Handle made = luma::loadField32<Handle>(&entry, offsetof(FilterEntry, compSpec));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(GetHandleSize(made), 8);
  int32_t block[2] = {};
  std::memcpy(block, *made, sizeof block);
  EXPECT_EQ(block[1], 100);
  // A block already made: the silent setup is done and keeps it.
  EXPECT_EQ(AudFilterSetup(clip, &kTimelineBase, 0, &entry, nullptr, -1), 0);
  EXPECT_EQ(luma::loadField32<Handle>(&entry, offsetof(FilterEntry, compSpec)), made);
  DisposeHandle(made);
  // No module, or a record too small: 1 without a call.
  const Handle small = ScNewHandleClear(8);
  EXPECT_EQ(CallAudioFilter(gain, kAudioFilterProcess, small), 1);
  DisposeHandle(small);
  entry.fileID = 0;
  luma::storeField32(&entry, offsetof(FilterEntry, compSpec), Handle{nullptr});
  EXPECT_EQ(AudFilterSetup(clip, &kTimelineBase, 0, &entry, nullptr, -1), 1);
}

TEST_F(Filters, AudioBlipAcrossSecondsAndBeforeTheFile) {
  std::vector<int16_t> ramp(44100 * 2 * 2);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i % 30000);
  const int32_t clip = soundClip("ramp.wav", 44100, 2, 16, ramp);
  // The last two frames of second -1 (silence) and the first two of 0.
  std::vector<int16_t> got(8, 7);
  EXPECT_EQ(GetAudioBlip(clip, -1, 176400 - 8, 16, got.data(), kStereo16, 44100), 0);
  EXPECT_EQ(got, (std::vector<int16_t>{0, 0, 0, 0, 0, 1, 2, 3}));
  // Over the boundary between seconds 0 and 1.
  EXPECT_EQ(GetAudioBlip(clip, 0, 176400 - 4, 8, got.data(), kStereo16, 44100), 0);
  EXPECT_EQ(got[0], 88198 % 30000);
  EXPECT_EQ(got[3], 88201 % 30000);
  // What cannot be met: silence and -50; no file: silence and 1.
  std::vector<uint8_t> eight(4, 7);
  EXPECT_EQ(GetAudioBlip(clip, 0, 0, 4, eight.data(), 0, 0), -50);
  EXPECT_EQ(eight, (std::vector<uint8_t>{128, 128, 128, 128}));
  EXPECT_EQ(GetAudioBlip(clip, 0, 44100, 4, eight.data(), 0, 44100), -50);
  EXPECT_EQ(GetAudioBlip(999, 0, 0, 4, eight.data(), kAudio16Bit, 44100), 1);
  EXPECT_EQ(eight, (std::vector<uint8_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace mixtest

namespace mixtest {
namespace {

TEST_F(Filters, TheWrapFlushesOnlyFiltersStillOnTheTimeline) {
  // A pending echo whose item has left the timeline: its data is not
  // touched (it may have been disposed with the item), the list emptied.
  const Handle gone = ScNewHandleClear(40);
  uint8_t bytes[sizeof(PendingAudioFilter)] = {};
  std::memcpy(bytes + offsetof(PendingAudioFilter, module), &echo, sizeof echo);
  luma::storeField32(bytes, offsetof(PendingAudioFilter, instanceData), gone);
  Handle list = nullptr;
  ASSERT_EQ(PtrToHand(bytes, &list, sizeof bytes), 0);
  SetAGlobal(kSlotStatefulAudioFilters, reinterpret_cast<intptr_t>(list));
  AudioLoopRec loop{1, 1, 0, 2997, 500};
  SetAGlobal(kSlotAudioLoop, reinterpret_cast<intptr_t>(&loop));
  mix(0);
  EXPECT_EQ(GetHandleSize(gone), 40);
  EXPECT_EQ(GetHandleSize(list), 0);
  // FlushPendingAudioFilters sends it whatever the timeline holds.
  ASSERT_EQ(PtrAndHand(bytes, list, sizeof bytes), 0);
  FlushPendingAudioFilters();
  EXPECT_EQ(GetHandleSize(gone), 12);
  DisposeHandle(gone);
}

}  // namespace
}  // namespace mixtest
