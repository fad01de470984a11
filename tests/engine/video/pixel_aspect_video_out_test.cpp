// A picture on the external video output: the output's size, the fitting,
// the byte order of the two modes and the frame the window receives.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/video/pixel_aspect_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/pixel_aspect.h"

namespace {

// An output window of a given size that keeps the frames it is shown, as
// storage-order pixels.
class RecordingOutput final : public luma::aspect::VideoOutputWindow {
 public:
  bool outputSize(intptr_t &w, intptr_t &heightWord) override {
    ++sizeQueries;
    if (!exists) return false;
    w = width;
    heightWord = heightWordAnswer;
    return true;
  }
  void show(PPix frame) override {
    LRect bounds;
    ppixGetBounds(frame, &bounds);
    shownWidth = bounds.right - bounds.left;
    shownHeight = bounds.bottom - bounds.top;
    const auto *pixels = static_cast<const uint32_t *>(ppixGetPixels(frame));
    shown.assign(pixels, pixels + shownWidth * shownHeight);
  }
  // The shown pixel at (x, y) counted from the first stored line.
  uint32_t at(int32_t x, int32_t y) const { return shown[static_cast<size_t>(y * shownWidth + x)]; }

  bool exists = true;
  intptr_t width = 0;
  intptr_t heightWordAnswer = 0;
  int sizeQueries = 0;
  int32_t shownWidth = 0, shownHeight = 0;
  std::vector<uint32_t> shown;
};

constexpr uint32_t kOpaqueBlack = 0xFF000000;

class VideoOut : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemoryMgr();
    SetupGlobals();
    luma::aspect::setVideoOutputWindow(&output);
  }
  void TearDown() override { luma::aspect::setVideoOutputWindow(nullptr); }

  void outputOf(intptr_t width, intptr_t height) {
    output.width = width;
    output.heightWordAnswer = height | 0x7FFF0000;  // only the low 16 bits count
  }
  // A picture of one colour per line, rows of `rowBytes` bytes.
  static std::vector<uint32_t> picture(int32_t width, int32_t height, int32_t rowPixels) {
    std::vector<uint32_t> pixels(static_cast<size_t>(rowPixels * height), 0xDEADBEEF);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) pixels[static_cast<size_t>(y * rowPixels + x)] = 0xFF000010u + y;
    return pixels;
  }

  RecordingOutput output;
};

TEST_F(VideoOut, WithoutAnOutputWindowNothingHappens) {
  output.exists = false;
  const auto pixels = picture(4, 4, 4);
  EXPECT_EQ(VideoOutPixels(pixels.data(), 4, 4, 16, 1), 0);
  EXPECT_TRUE(output.shown.empty());
  luma::aspect::setVideoOutputWindow(nullptr);  // the handler host: no 'COMP' window exists
  EXPECT_EQ(VideoOutPixels(pixels.data(), 4, 4, 16, 1), 0);
}

TEST_F(VideoOut, AWidthNotAboveZeroIsReturned) {
  const auto pixels = picture(4, 4, 4);
  outputOf(-3, 480);
  EXPECT_EQ(VideoOutPixels(pixels.data(), 4, 4, 16, 1), -3);
  outputOf(0, 480);
  EXPECT_EQ(VideoOutPixels(pixels.data(), 4, 4, 16, 1), 0);
  outputOf(-100000, 480);
  EXPECT_EQ(VideoOutPixels(pixels.data(), 4, 4, 16, 1), INT16_MIN);  // held, not wrapped to a positive
  EXPECT_TRUE(output.shown.empty());
}

TEST_F(VideoOut, ThePictureIsFittedKeepingItsShape) {
  struct Case {
    const char *what;
    int32_t outW, outH, picW, picH;
    LRect placed;
  };
  const Case cases[] = {
      {"same size fills", 8, 6, 8, 6, {0, 0, 8, 6}},
      {"narrower, same height: centred across", 8, 6, 4, 6, {2, 0, 6, 6}},
      {"shorter, same width: centred down", 8, 6, 8, 2, {0, 2, 8, 4}},
      {"same shape scales to fill", 8, 6, 4, 3, {0, 0, 8, 6}},
      {"wider: fills the width", 8, 8, 4, 2, {0, 2, 8, 6}},
      {"taller: fills the height", 8, 8, 2, 4, {2, 0, 6, 8}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    outputOf(c.outW, c.outH);
    std::vector<uint32_t> pixels(static_cast<size_t>(c.picW * c.picH), 0xFF3366CC);
    ASSERT_EQ(VideoOutPixels(pixels.data(), c.picW, c.picH, c.picW * 4, 1), 0);
    ASSERT_EQ(output.shownWidth, c.outW);
    ASSERT_EQ(output.shownHeight, c.outH);
    for (int32_t y = 0; y < c.outH; ++y) {
      for (int32_t x = 0; x < c.outW; ++x) {
        const bool inside = x >= c.placed.left && x < c.placed.right && y >= c.placed.top && y < c.placed.bottom;
        ASSERT_EQ(output.at(x, y), inside ? 0xFF3366CCu : kOpaqueBlack) << x << "," << y;
      }
    }
  }
}

TEST_F(VideoOut, LinesKeepTheirOrderAndModesChooseTheByteOrder) {
  outputOf(3, 2);
  // Rows of 5 pixels of which 3 are the picture: the caller's row bytes step.
  const auto pixels = picture(3, 2, 5);
  ASSERT_EQ(VideoOutPixels(pixels.data(), 3, 2, 20, 1), 0);
  EXPECT_EQ(output.at(0, 0), 0xFF000010u);
  EXPECT_EQ(output.at(2, 1), 0xFF000011u);
  ASSERT_EQ(VideoOutPixels(pixels.data(), 3, 2, 20, 0), 0);
  EXPECT_EQ(output.at(0, 0), 0x100000FFu);
  EXPECT_EQ(output.at(2, 1), 0x110000FFu);
}

TEST_F(VideoOut, APPixIsShownAsItIs) {
  outputOf(2, 2);
  const LRect bounds{0, 0, 2, 2};
  PPix pix = ppixNew(&bounds);
  ASSERT_NE(pix, nullptr);
  ppixFillRect(pix, nullptr, 0x0000FF);  // red
  EXPECT_EQ(VideoOutPPix(pix), 0);
  EXPECT_EQ(output.at(1, 1), 0xFFFF0000u);
  ppixDispose(pix);
  EXPECT_EQ(VideoOutPPix(nullptr), -50);
}

TEST_F(VideoOut, AMissingPictureIsRefused) {
  outputOf(4, 4);
  EXPECT_EQ(VideoOutPixels(nullptr, 4, 4, 16, 1), -50);
  const auto pixels = picture(4, 4, 4);
  EXPECT_EQ(VideoOutPixels(pixels.data(), 0, 4, 16, 1), -50);
  EXPECT_EQ(VideoOutPixels(pixels.data(), 4, -1, 16, 1), -50);
  EXPECT_TRUE(output.shown.empty());
}

}  // namespace
