// Small media made by the FFmpeg libraries themselves (through our movie
// writer) for the tests of the importer and compiler over them: pictures
// with a white block that moves 3 pixels a frame over smooth gradients, and
// a sine whose pitch tells the channels apart.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "av_common/movie_writer.hpp"

namespace av_test {

// Frame n as 32-bit pixels (blue, green, red, alpha), rows bottom-up.
std::vector<uint8_t> blockPicture(int32_t n, int32_t width, int32_t height);
// Where the block of frame n begins (its left column).
int32_t blockColumn(int32_t n, int32_t width);
// The left column of the block found in a decoded picture (bottom-up
// 32-bit rows): the first bright pixel of the middle row; -1 when none.
int32_t findBlock(const uint32_t *pixels, int32_t width, int32_t height);

// Interleaved 16-bit samples of `frames` sample frames.
std::vector<int16_t> sine(int64_t frames, int32_t rate, int32_t channels);

// Writes frames pictures and `samples` sample frames of sound into path;
// returns the writer's result.
int writeMedia(const std::filesystem::path &path, const av::MovieSettings &settings, int32_t frames,
               int64_t samples);

// Peak signal-to-noise ratio of two pictures' colour bytes, in dB.
double psnr(const uint8_t *a, const uint8_t *b, size_t pixels);

}  // namespace av_test
