// The timeline mix tests' fixture: the media fetch fixture (our
// uncompressed importer, frame memory, the audio tables) with the project
// settings, the current video time base at 29.97 frames a second
// ({2997, 100}), and a timeline of audio tracks built from items of clips
// of sound files written into the temporary folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumacore/audio_mix.h"
#include "lumacore/tracks.h"
#include "tests/engine/plugins/media_fetch_support.hpp"

namespace mixtest {

inline constexpr int16_t kStereo16 = kAudioStereo | kAudio16Bit;
inline constexpr TDB kTimelineBase{0, 2997, 100};

class MixHost : public fetchtest::FetchHost {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A WAVE file of the samples (interleaved when stereo; 8-bit samples are
  // the bytes), described.
  int16_t soundFile(const std::string &name, int32_t rate, int channels, int bits, const std::vector<int16_t> &samples);
  // The same and a master clip of it in the timeline's time base.
  int32_t soundClip(const std::string &name, int32_t rate, int channels, int bits, const std::vector<int16_t> &samples);
  // A clip of a file already made, in the timeline's time base.
  int32_t timelineClip(int16_t fileID);
  // A new audio track holding one item of the clip over [start, end)
  // (timeline ticks), the clip's in point at its start.
  TrackItem &addItem(int32_t clipID, int32_t start, int32_t end);
  // Removes every track and item.
  void clearTimeline();

  // MixBlip of the span starting at start (ticks of kTimelineBase): the
  // bytes it wrote (byteCount of them) and its result.
  struct Mixed {
    int16_t result = 0;
    std::vector<uint8_t> bytes;
  };
  Mixed mix(int32_t start, int16_t flags = kStereo16, int32_t rate = 44100, AudioMixerRec *mixer = nullptr,
            AudioMasterMeter *master = nullptr, int16_t mapping = kMixAllTracks);

  static std::vector<int16_t> samples16(const std::vector<uint8_t> &bytes);

  Handle timeline = nullptr;
  std::vector<TrackItem *> items;
};

// A pseudo-random sound: n samples in -amplitude ... amplitude.
std::vector<int16_t> noise(size_t n, int32_t amplitude, uint32_t seed);

}  // namespace mixtest
