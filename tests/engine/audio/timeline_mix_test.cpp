// MixBlip through our uncompressed importer: exact span lengths, silence,
// the neutral copy, gains with clip gain, saturation, log fades, three
// items with envelopes against a reference computed here, memory that runs
// out, and the high-quality path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "audio_mix_support.hpp"
#include "engine/audio/mix_gain.hpp"
#include "engine/audio/timeline_mix.hpp"
#include "lumacore/clips.h"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "lumacore/media_fetch.h"
#include "lumacore/project_settings.h"
#include "lumacore/rubber_bands.h"

namespace mixtest {
namespace {

class Mix : public MixHost {};

// A second of stereo frames all {left, right}.
std::vector<int16_t> constantFrames(int32_t rate, int16_t left, int16_t right) {
  // rate frames of two channels: one second of stereo.
  std::vector<int16_t> s(static_cast<size_t>(rate) * 2);
  // Even indices are left and odd indices are right.
  for (size_t i = 0; i < s.size(); i += 2) s[i] = left, s[i + 1] = right;
  return s;
}

TEST_F(Mix, ASpanWithoutItemsIsSilenceOfTheExactLength) {
  struct Row {
    const char *what;
    int16_t flags;
    size_t bytes;
    uint8_t silence;
  };
  // 100 ticks of 2997 a second at 44100 Hz: 1471.47 frames, whole frames
  // only: 5884 bytes of stereo 16-bit, 1471 of mono 8-bit.
  for (const Row &row : {Row{"stereo 16-bit", kStereo16, 5884, 0x00}, Row{"mono 8-bit", 0, 1471, 0x80}}) {
    // With no items the span mixes without error.
    const Mixed mixed = mix(0, row.flags);
    EXPECT_EQ(mixed.result, 0) << row.what;
    ASSERT_EQ(mixed.bytes.size(), row.bytes) << row.what;
    // 0x00 is 16-bit silence and 0x80 is 8-bit silence.
    EXPECT_TRUE(std::all_of(mixed.bytes.begin(), mixed.bytes.end(), [&](uint8_t b) { return b == row.silence; }))
        << row.what;
  }
}

TEST_F(Mix, ConsecutiveSpansJoinWithoutGapOrOverlap) {
  int64_t total = 0;
  // Span lengths vary: 30 × 1471 = 44130, but 3000 × 44100 / 2997 floors to 44144. So some spans
  // carry an extra frame, and the total matches the whole stretch, 176576 bytes.
  for (int32_t k = 0; k < 30; ++k) total += static_cast<int64_t>(mix(k * 100).bytes.size());
  // 30 spans of 100 ticks: 3000 ticks, 3000 x 44100 / 2997 frames.
  EXPECT_EQ(total, int64_t{3000} * 44100 / 2997 * 4);
}

TEST_F(Mix, HalfBandWithClipGain150ScalesByTheIntegerGain) {
  const int32_t clip = soundClip("one.wav", 44100, 2, 16, constantFrames(44100, 1000, -1000));
  ASSERT_NE(clip, 0);
  TrackItem &item = addItem(clip, 0, 2997);
  // 128 of 256 is the band's midpoint, unity.
  NewGainBand(&item, 2997, 128, 256);
  // Clip gain 150: first 65536 / 100 = 655, then × 150 = 98250.
  SetClipGain(clip, 150);
  const Mixed mixed = mix(0);
  ASSERT_EQ(mixed.result, 0);
  const std::vector<int16_t> s = samples16(mixed.bytes);
  ASSERT_EQ(s.size(), 5884u / 2);
  // g = 150 x (65536 / 100) = 98250: 1000 -> 1499, -1000 -> -1500.
  for (size_t i = 0; i < s.size(); i += 2) {
    // 98250 >> 4 = 6140, and 1000 × 6140 >> 8 = 23984, which >> 4 gives 1499. -6140000 >> 8 floors
    // to -23985, which >> 4 floors to -1500, so the two signs differ by one.
    ASSERT_EQ(s[i], 1499) << i;
    ASSERT_EQ(s[i + 1], -1500) << i;
  }
}

TEST_F(Mix, TwoUnityItemsSumAndSaturate) {
  struct Row {
    int16_t a, b, sum;
  };
  int n = 0;
  // Sums past either end saturate to 32767 or -32768; an in-range sum comes out exact.
  for (const Row &row : {Row{20000, 20000, 32767}, Row{20000, -5000, 15000}, Row{-20000, -20000, -32768}}) {
    // Each row starts from an empty timeline, with its own file names.
    clearTimeline();
    const std::string tag = std::to_string(n++);
    const int32_t a = soundClip("a" + tag + ".wav", 44100, 2, 16, constantFrames(44100, row.a, row.a));
    const int32_t b = soundClip("b" + tag + ".wav", 44100, 2, 16, constantFrames(44100, row.b, row.b));
    addItem(a, 0, 2997);
    addItem(b, 0, 2997);
    // Tick 200 lies inside both items.
    const std::vector<int16_t> s = samples16(mix(200).bytes);
    ASSERT_FALSE(s.empty());
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [&](int16_t v) { return v == row.sum; }))
        << row.a << " + " << row.b << " gave " << s[0];
  }
}

TEST_F(Mix, ANeutralItemIsTheClipsBytesAndTheMappingChoosesTracks) {
  const std::vector<int16_t> sound = noise(44100 * 2, 12000, 7);
  const int32_t clip = soundClip("neutral.wav", 44100, 2, 16, sound);
  TrackItem &item = addItem(clip, 0, 2997);
  NewGainBand(&item, 2997, 100, 200);  // unity
  NewPanBand(&item, 2997, 50, 100);    // centre
  const Mixed mixed = mix(700);
  const std::vector<int16_t> s = samples16(mixed.bytes);
  // The span at tick 700 starts at frame 30870000 / 2997 = 10300, two samples per frame.
  const size_t first = static_cast<size_t>(int64_t{700} * 44100 / 2997) * 2;
  ASSERT_EQ(s.size(), 5884u / 2);
  // Unity gain and centre pan must pass the clip's samples through unchanged.
  EXPECT_TRUE(std::equal(s.begin(), s.end(), sound.begin() + static_cast<ptrdiff_t>(first)));
  // A mask that shares no bit with the track's mapping (0) leaves it out.
  const std::vector<int16_t> left = samples16(mix(700, kStereo16, 44100, nullptr, nullptr, 0x0001).bytes);
  // Nothing else plays, so the masked span is all zeros.
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](int16_t v) { return v == 0; }));
}

TEST_F(Mix, LogFadeTable) {
  struct Row {
    int32_t gain, faded;
  };
  // Gains at or above unity pass through; 65535 is taken up to unity, 1 fades to 0, and half gain,
  // 32768, fades to 9864.
  for (const Row &row : {Row{32768, 9864}, Row{16384, 4093}, Row{0, 0}, Row{65536, 65536}, Row{98304, 98304},
                         Row{65535, 65536}, Row{1, 0}}) {
    EXPECT_EQ(luma::audio::logFade(row.gain), row.faded) << row.gain;
  }
  // Clip gain: the division first; 0 and 100 change nothing.
  EXPECT_EQ(luma::audio::withClipGain(65536, 150), 98250);
  EXPECT_EQ(luma::audio::withClipGain(65536, 100), 65536);
  EXPECT_EQ(luma::audio::withClipGain(32768, 0), 32768);
}

TEST_F(Mix, LogFadeAppliesBelowUnityOnly) {
  const int32_t clip = soundClip("fade.wav", 44100, 2, 16, constantFrames(44100, 16000, 16000));
  TrackItem &item = addItem(clip, 0, 2997);
  NewGainBand(&item, 2997, 64, 256);  // 0.5
  // Turns the log fade on in the global project settings before mixing.
  reinterpret_cast<ProjectSettings *>(*psetGetGlobalSetting())->audio.logfade = 1;
  // The expected first sample is 16000 × 616 >> 8 = 38500, which >> 4 gives 2406.
  const std::vector<int16_t> s = samples16(mix(0).bytes);
  // 0.5 fades to 9864: (16000 x (9864 >> 4)) >> 8 >> 4.
  EXPECT_EQ(s[0], ((16000 * (9864 >> 4)) >> 8) >> 4);
}

TEST_F(Mix, NoMemoryForTheAccumulatorsGivesSilenceAndMemFull) {
  const int32_t a = soundClip("a.wav", 44100, 2, 16, constantFrames(44100, 500, 500));
  addItem(a, 0, 2997);
  addItem(a, 0, 2997);
  // A 16-byte cap is too small for the span's accumulators. The old cap is restored straight
  // after, so the next span and later tests mix normally.
  const size_t saved = luma::audio::setMixBufferLimit(16);
  const Mixed mixed = mix(0);
  luma::audio::setMixBufferLimit(saved);
  // An error comes back, yet the span still has its full 5884 bytes, all zeros.
  EXPECT_EQ(mixed.result, -108);
  ASSERT_EQ(mixed.bytes.size(), 5884u);
  EXPECT_TRUE(std::all_of(mixed.bytes.begin(), mixed.bytes.end(), [](uint8_t b) { return b == 0; }));
  // The next span asks again and mixes.
  EXPECT_EQ(samples16(mix(0).bytes)[0], 1000);
}

TEST_F(Mix, BadRequestsWriteNothing) {
  std::vector<uint8_t> out(16, 0x11);
  int32_t count = 7;
  // An output rate of 0 fails with -50 and sets the count to 0.
  EXPECT_EQ(MixBlip(0, out.data(), kStereo16, 0, nullptr, kMixAllTracks, &count, &kTimelineBase, timeline, nullptr,
                    nullptr),
            -50);
  EXPECT_EQ(count, 0);
  // A time base with zeros in its first two fields fails the same way.
  const TDB noScale{0, 0, 100};
  EXPECT_EQ(MixBlip(0, out.data(), kStereo16, 44100, nullptr, kMixAllTracks, &count, &noScale, timeline, nullptr,
                    nullptr),
            -50);
  // Neither call touched the output.
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0x11; }));
}

// The reference: every track's item read from the clip's whole sound as
// media fetch gives it, turned round, panned and weighted here, summed and
// limited as the accumulators do.
class ClipSound {
 public:
  // Reads the clip's sound one second at a time, 88200 int16 per second at 44100 Hz stereo 16-bit.
  ClipSound(int32_t clipID, int32_t seconds) {
    sound_.resize(static_cast<size_t>(seconds) * 44100 * 2);
    for (int32_t s = 0; s < seconds; ++s)
      EXPECT_EQ(GetClipAudioSec(s, clipID, sound_.data() + static_cast<size_t>(s) * 88200, kStereo16, 44100), 0);
  }
  int16_t at(int64_t frame, int channel) const {
    const size_t i = static_cast<size_t>(frame) * 2 + static_cast<size_t>(channel);
    // Frames before 0 or past the seconds read count as silence.
    return frame >= 0 && i < sound_.size() ? sound_[i] : 0;
  }

 private:
  std::vector<int16_t> sound_;
};

// Ticks to frames, floored as the span lengths are.
int64_t framesOf(int64_t ticks) { return ticks * 44100 / 2997; }

TEST_F(Mix, ThreeItemsWithEnvelopesMatchAReference) {
  // 44.1 kHz stereo, 48 kHz mono and an AVI's 22.05 kHz 8-bit mono sound.
  const int32_t a = soundClip("a.wav", 44100, 2, 16, noise(44100 * 2 * 2, 9000, 1));
  const int32_t b = soundClip("b.wav", 48000, 1, 16, noise(48000 * 2, 9000, 2));
  // The AVI runs at 30 frames a second: 735 bytes of 22050 Hz 8-bit mono per frame, 60 frames, two
  // seconds.
  media_test::AviSpec avi;
  avi.scale = 1;
  avi.rate = 30;
  avi.audioFormat = media_test::waveFormat(1, 1, 22050, 8);
  for (int f = 0; f < 60; ++f) {
    avi.frames.push_back(media_test::dibRows(media_test::pattern(4, 3, static_cast<uint32_t>(f), true), 24, false));
    media_test::Bytes chunk;
    // The bytes stay within 28..227.
    for (int i = 0; i < 735; ++i) chunk.u8(static_cast<uint32_t>((f * 735 + i) * 37 % 200 + 28));
    avi.audio.push_back(chunk);
  }
  const int16_t movie = file("c.avi", media_test::aviFile(avi));
  ASSERT_NE(movie, 0);
  const int32_t c = timelineClip(movie);
  ASSERT_TRUE(a != 0 && b != 0 && c != 0);
  SetClipBackwards(b, 1);

  TrackItem &ia = addItem(a, 0, 2997);
  // a starts at unity and has a point of 200 at tick 1500.
  NewGainBand(&ia, 2997, 128, 256);
  InsertPoint(1500, 200, GetTrackGainBand(&ia));
  NewPanBand(&ia, 2997, 100, 200);
  InsertPoint(2000, 10, GetTrackPanBand(&ia));
  // b spans ticks 1000 to 3997, past a's end.
  TrackItem &ib = addItem(b, 1000, 3997);
  NewPanBand(&ib, 2997, 150, 200);
  // c spans ticks 500 to 2500 at a gain of 60 of 256.
  TrackItem &ic = addItem(c, 500, 2500);
  NewGainBand(&ic, 2000, 60, 256);

  const ClipSound soundA(a, 2), soundB(b, 2), soundC(c, 2);
  // A clip that plays backwards starts from the end of its out frame.
  TDB base = kTimelineBase;
  // The reference counts b's frames down from one before endB.
  const int64_t endB = framesOf(GetClipOut(b, &base) + base.samp);
  const struct Track {
    const TrackItem *item;
    const ClipSound *sound;
    int64_t endFrame;  // of the clip's sound, for backwards play
    bool backwards;
  } tracks[] = {{&ia, &soundA, 0, false}, {&ib, &soundB, endB, true}, {&ic, &soundC, 0, false}};

  // 100-tick spans over the whole timeline.
  for (int32_t start = 0; start < 3997; start += 100) {
    const Mixed mixed = mix(start);
    ASSERT_EQ(mixed.result, 0) << start;
    const std::vector<int16_t> got = samples16(mixed.bytes);
    const int64_t first = framesOf(start);
    std::vector<int32_t> acc(got.size(), 0);
    for (const Track &t : tracks) {
      // An item counts for the whole span when the span's start lies inside it, and its bands are
      // read once, at that start.
      if (start < t.item->start || start >= t.item->end) continue;
      const int32_t offset = start - t.item->start;
      const Handle gainBand = GetTrackGainBand(t.item);
      // No gain band means unity, 65536; otherwise the band value is read out of 16384 and
      // multiplied by 8.
      const int32_t gain = gainBand != nullptr ? GetRubberValue(gainBand, offset, 16384) * 8 : 65536;
      // Pan is 100 minus the band value out of 200. Centre, 100, gives 0; a positive pan cuts the
      // left channel and a negative one the right, so 150 gives -50 and halves the right channel.
      const int32_t pan = GetTrackPanBand(t.item) != nullptr ? 100 - GetRubberValue(GetTrackPanBand(t.item), offset, 200) : 0;
      const int64_t itemStart = framesOf(t.item->start), itemEnd = framesOf(t.item->end);
      for (size_t f = 0; f < got.size() / 2; ++f) {
        const int64_t frame = first + static_cast<int64_t>(f);
        // Frames past the item's ends add nothing, even inside the span.
        if (frame < itemStart || frame >= itemEnd) continue;
        const int64_t d = frame - itemStart;
        // Backwards play reads frame endFrame - 1 for d = 0 and counts down.
        const int64_t source = t.backwards ? t.endFrame - 1 - d : d;
        for (int ch = 0; ch < 2; ++ch) {
          int32_t s = t.sound->at(source, ch);
          if (pan > 0 && ch == 0) s = s * (100 - pan) / 100;
          if (pan < 0 && ch == 1) s = s * (100 + pan) / 100;
          // The same accumulator term as AudioSum: (s × (gain >> 4)) >> 8.
          acc[2 * f + static_cast<size_t>(ch)] += (s * (gain >> 4)) >> 8;
        }
      }
    }
    for (size_t i = 0; i < got.size(); ++i) {
      // Limited as the accumulators are: >> 4, then clipped.
      ASSERT_EQ(got[i], std::clamp(acc[i] >> 4, -32768, 32767)) << "span " << start << " sample " << i;
    }
  }
}

TEST_F(Mix, HighQualityAtTheOutputRateEqualsTheDirectMix) {
  const int32_t a = soundClip("a.wav", 44100, 2, 16, noise(44100 * 2, 9000, 3));
  const int32_t b = soundClip("b.wav", 44100, 2, 16, noise(44100 * 2, 9000, 4));
  addItem(a, 0, 2997);
  TrackItem &ib = addItem(b, 0, 2997);
  NewGainBand(&ib, 2997, 90, 256);
  const Mixed direct = mix(1200);
  // High quality at an intermediate rate equal to the output rate, 44100, must match the direct
  // mix byte for byte.
  SetAGlobal(kSlotHighQualityMix, 1);
  SetAGlobal(kSlotHighQualityMix16, 1);
  SetAGlobal(kSlotHighQualityRate, 44100);
  const Mixed high = mix(1200);
  // At another intermediate rate the span still comes out at its length.
  PurgeMixCache();
  SetAGlobal(kSlotHighQualityRate, 32000);
  const Mixed resampled = mix(1200);
  // The globals are reset and the cache cleared so that later tests take the direct path.
  SetAGlobal(kSlotHighQualityMix, 0);
  SetAGlobal(kSlotHighQualityMix16, 0);
  SetAGlobal(kSlotHighQualityRate, 0);
  PurgeMixCache();
  EXPECT_EQ(high.result, 0);
  EXPECT_EQ(high.bytes, direct.bytes);
  EXPECT_EQ(resampled.result, 0);
  // At 32000 Hz only the length is compared.
  EXPECT_EQ(resampled.bytes.size(), direct.bytes.size());
}

}  // namespace
}  // namespace mixtest
