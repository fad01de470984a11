// The synthetic source the bars recorder captures: colour bars that move a
// step to the left with every frame over the top three quarters of the
// picture, the frame's timecode in white on black below them, and a tone.
//
// Bars: the seven 75 % bars of the synthetic importer; column x of frame n
// shows bar ((x + n * step) mod width) * 7 / width, step = max(1, width /
// 60) pixels, so the pattern crosses the picture in about 60 frames.
// Timecode: "HH:MM:SS:FF", non-drop, counted at the nominal rate (the
// frame rate rounded to a whole number, at least 1), drawn with a 5 x 7
// font scaled to the lower band and centred in it.
// Tone: the synthetic importer's 1 kHz at -20 dBFS, 48,000 samples a
// second; frame n carries the samples from n * 48000 * sampleSize / scale
// (truncated) up to the next frame's first.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace capture {

inline constexpr int32_t kToneRate = 48000;

struct FrameRate {
  int32_t scale = 30;      // frames per second = scale / sampleSize
  int32_t sampleSize = 1;
};

// The picture of frame n into width x height 32-bit pixels (0xAARRGGBB),
// lines bottom first as the movie stores them. pixels holds width * height.
void drawFrame(int64_t n, const FrameRate &rate, int32_t width, int32_t height, std::span<uint32_t> pixels);
std::string timecodeOf(int64_t n, const FrameRate &rate);

// The first tone sample of frame n.
int64_t firstSampleOf(int64_t n, const FrameRate &rate);
// Tone samples first ... first + frames - 1, 16-bit, in `channels`
// interleaved channels (1 or 2) that carry the same sound.
void toneSamples(int64_t first, int64_t frames, int32_t channels, std::span<int16_t> out);

}  // namespace capture
