// Image-editor filters: the values the host sets, the regions a module asks
// for (clipped to the picture, not copied again when unchanged), the
// working size at half width or height, progress and stopping, and the
// parameter block behind the host's header.
#include <cstring>

#include "engine/video/photo_regions.hpp"
#include "filter_test_support.hpp"
#include "lumacore/memory.h"

namespace {

using namespace filtertest;

// A picture whose every byte differs: blue x, green y, red x + y, alpha 200.
uint32_t patternAt(int32_t x, int32_t y) { return bgra(x, y, x + 10 * y, 200); }

class PhotoFilterTest : public FilterHost {
 protected:
  // Runs the image-editor filter over the source into the destination.
  int16_t run(int16_t selector = kFilterRender, int16_t flags = kRenderDepth24, Handle parameters = nullptr,
              PhotoProgressProc progress = nullptr, void *data = nullptr) {
    Handle r = record(source.get(), destination.get(), 0, 1, parameters);
    fields(r).renderFlags = flags;
    const int16_t result = PhotoFilter(editor, selector, r, progress, data);
    lastParameters = fields(r).parameters;
    DisposeHandle(r);
    return result;
  }
  std::vector<Call> continues() {
    std::vector<Call> out;
    for (const Call &call : takeCalls())
      if (call.at("what") == "continue") out.push_back(call);
    return out;
  }
  static uint32_t inverted(uint32_t word, bool alpha) { return word ^ (alpha ? 0xFFFFFFFFu : 0x00FFFFFFu); }

  PixOwner source = picture(8, 6, patternAt), destination = picture(8, 6, 0);
  Handle lastParameters = nullptr;
};

TEST_F(PhotoFilterTest, TheModuleGetsTheHostsValuesAndThePictureAsPlanes) {
  EXPECT_EQ(run(), 0);
  const auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 3u);  // prepare, continue, finish
  EXPECT_EQ(calls[0].at("what"), "prepare");
  EXPECT_EQ(calls[0].at("host"), "5a51294d");  // 'ZQ)M'
  EXPECT_EQ(calls[0].at("mode"), "3");
  EXPECT_EQ(calls[0].at("planes"), "3");
  EXPECT_EQ(calls[0].at("res"), "480000,480000");
  EXPECT_EQ(calls[0].at("colours"), "ffffff,ffffff");
  EXPECT_EQ(calls[0].at("memory"), "2000000");
  EXPECT_EQ(calls[0].at("bounds"), "0,0,8,6");
  EXPECT_EQ(calls[1].at("inrow"), "24");
  EXPECT_EQ(calls[2].at("what"), "finish");
  // Three planes: the colours inverted, the alpha kept.
  const std::vector<uint32_t> in = pixels(source.get()), out = pixels(destination.get());
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], inverted(in[i], false)) << i;

  // With alpha kept (depth 32) the module gets four planes.
  EXPECT_EQ(run(kFilterRender, kRenderDepth32), 0);
  EXPECT_EQ(takeCalls()[0].at("planes"), "4");
  const std::vector<uint32_t> four = pixels(destination.get());
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(four[i], inverted(in[i], true)) << i;
}

TEST_F(PhotoFilterTest, RegionsAreClippedToThePicture) {
  struct Row {
    const char *what;
    std::string region, planes;
    std::string seenIn;      // the rectangle the module was handed
    std::string seenPlanes;  // lo,hi
    int32_t rowBytes;
  };
  const Row rows[] = {
      {"inside", "2,1,5,4", "0,2", "2,1,5,4", "0,2", 9},
      {"reaching out on every side", "-5,-3,100,60", "0,2", "0,0,8,6", "0,2", 24},
      {"past the alpha plane", "0,0,8,6", "1,7", "0,0,8,6", "1,2", 16},
      {"below the first plane", "0,0,1,1", "-3,0", "0,0,1,1", "0,0", 1},
      {"wholly outside", "20,20,30,30", "0,2", "0,0,0,0", "0,-1", 0},
      {"no plane in common", "0,0,8,6", "5,9", "0,0,0,0", "0,-1", 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    script({"EDIT.region=" + row.region, "EDIT.planes=" + row.planes});
    ppixFillRect(destination.get(), nullptr, 0);
    // Starting with the destination a copy of the source, only the clipped
    // region's planes change.
    EXPECT_EQ(run(), 0);
    const auto calls = continues();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at("in"), row.seenIn);
    EXPECT_EQ(calls[0].at("out"), row.seenIn);
    EXPECT_EQ(calls[0].at("planes"), row.seenPlanes);
    EXPECT_EQ(calls[0].at("inrow"), std::to_string(row.rowBytes));
    // Outside the clipped region the destination keeps the source.
    const std::vector<uint32_t> in = pixels(source.get()), out = pixels(destination.get());
    int32_t changed = 0;
    for (size_t i = 0; i < in.size(); ++i) changed += in[i] != out[i];
    const bool none = row.seenPlanes == "0,-1";
    EXPECT_EQ(changed == 0, none);
  }
}

TEST(PhotoRegions, ARequestIsCutToWhatItSharesWithThePicture) {
  // Every rectangle of a grid around a 5 x 4 picture of 4 planes, against
  // the covered pixels counted one by one.
  for (int32_t left = -2; left <= 6; left += 2)
    for (int32_t top = -1; top <= 5; top += 3)
      for (int32_t right = left - 1; right <= 8; right += 3)
        for (int32_t bottom = top - 1; bottom <= 6; bottom += 2) {
          const LRect asked{left, top, right, bottom};
          const luma::filters::PlaneRegion r = luma::filters::clippedRegion(asked, -1, 5, 5, 4, 4);
          int32_t covered = 0;
          for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 5; ++x) covered += x >= left && x < right && y >= top && y < bottom;
          if (covered == 0) {
            EXPECT_TRUE(r.empty());
            continue;
          }
          ASSERT_FALSE(r.empty());
          EXPECT_EQ((r.rect.right - r.rect.left) * (r.rect.bottom - r.rect.top), covered);
          EXPECT_EQ(r.rect.left, std::max(left, 0));
          EXPECT_EQ(r.rect.top, std::max(top, 0));
          EXPECT_EQ(r.lo, 0);
          EXPECT_EQ(r.hi, 3);
        }
}

TEST_F(PhotoFilterTest, BandsAndRepeatedRequests) {
  // Bands of 2 lines: three regions, each copied in once.
  script({"EDIT.band=2"});
  EXPECT_EQ(run(), 0);
  auto calls = continues();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].at("in"), "0,0,8,2");
  EXPECT_EQ(calls[2].at("in"), "0,4,8,6");
  const std::vector<uint32_t> in = pixels(source.get());
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(pixels(destination.get())[i], inverted(in[i], false));

  // The same region asked three times: its output area is not copied again
  // from the destination, so each pass adds to what the module left.
  script({"EDIT.repeat=2", "EDIT.region=1,1,3,2"});
  EXPECT_EQ(run(), 0);
  calls = continues();
  ASSERT_EQ(calls.size(), 3u);
  const uint32_t once = inverted(patternAt(1, 1), false);
  uint32_t expected = once & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) expected |= ((((once >> shift) & 0xFF) + 2) & 0xFF) << shift;
  EXPECT_EQ(pixels(destination.get())[8 + 1], expected);
  EXPECT_EQ(pixels(destination.get())[0], patternAt(0, 0)) << "outside the region: the source";

  // Asking through advanceState fills the areas at once.
  script({"EDIT.direct=1"});
  EXPECT_EQ(run(), 0);
  const auto direct = takeCalls();
  ASSERT_GE(direct.size(), 2u);
  EXPECT_EQ(direct[1].at("what"), "direct");
  EXPECT_EQ(direct[1].at("in"), "1");
  EXPECT_EQ(direct[1].at("out"), "1");
}

TEST_F(PhotoFilterTest, HalfSizeFramesAreWorkedOnAtFullSize) {
  struct Row {
    int16_t flags;
    const char *bounds;
  };
  for (const Row &row : {Row{kRenderHalfWidth, "0,0,16,6"}, Row{kRenderHalfHeight, "0,0,8,12"},
                         Row{kRenderField1, "0,0,8,12"}, Row{kRenderField2, "0,0,8,12"},
                         Row{kRenderHalfWidth | kRenderField1, "0,0,8,6"}, Row{0, "0,0,8,6"}}) {
    source = picture(8, 6, bgra(10, 20, 30, 255));
    EXPECT_EQ(run(kFilterRender, row.flags), 0);
    const auto calls = takeCalls();
    EXPECT_EQ(calls[0].at("bounds"), row.bounds) << row.flags;
    EXPECT_EQ(pixels(destination.get()), std::vector<uint32_t>(48, bgra(245, 235, 225, 255))) << row.flags;
  }
}

int16_t stopAtSecondBand(int32_t done, int32_t total, void *data) {
  auto &seen = *static_cast<std::vector<std::pair<int32_t, int32_t>> *>(data);
  seen.push_back({done, total});
  return seen.size() >= 2 ? 1 : 0;
}

TEST_F(PhotoFilterTest, TheCallersProgressCallCanStopTheModule) {
  script({"EDIT.band=2", "EDIT.progress=1"});
  std::vector<std::pair<int32_t, int32_t>> seen;
  EXPECT_EQ(run(kFilterRender, kRenderDepth24, nullptr, stopAtSecondBand, &seen), kImageEditorStopped);
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{2, 6}, {4, 6}}));
  const auto calls = takeCalls();
  EXPECT_EQ(calls.back().at("what"), "finish") << "finish runs after a stop";
  // What was done before the stop is in the destination.
  EXPECT_EQ(pixels(destination.get())[0], inverted(patternAt(0, 0), false));
  EXPECT_EQ(pixels(destination.get())[5 * 8], patternAt(0, 5));
}

TEST_F(PhotoFilterTest, TheModuleSeesItsParametersBehindTheHostsHeader) {
  // A block with a 4-byte header (first word 0), then the module's bytes.
  Handle block = NewHandle(8);
  const uint8_t bytes[8] = {0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44};
  std::memcpy(*block, bytes, 8);
  script({"EDIT.setup.params=aabbccddee"});
  EXPECT_EQ(run(kFilterSetup, kRenderDepth32, block), 0);
  auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].at("params"), "11223344");
  EXPECT_EQ(lastParameters, block) << "the same block, grown";
  ASSERT_EQ(GetHandleSize(block), 9);
  EXPECT_EQ(std::vector<uint8_t>(*block, *block + 9), bytesOfHex("00000000aabbccddee"));
  // An 8-byte header (first word 1) stays whole.
  const uint8_t eight[10] = {1, 0, 0, 0, 9, 9, 9, 9, 0x55, 0x66};
  SetHandleSize(block, 10);
  std::memcpy(*block, eight, 10);
  script({});
  EXPECT_EQ(run(kFilterSetup, kRenderDepth32, block), 0);
  EXPECT_EQ(takeCalls()[0].at("params"), "5566");
  // A first setup without parameters: a new block with a 4-byte header.
  script({"EDIT.setup.params=77"});
  EXPECT_EQ(run(kFilterSetup), 0);
  EXPECT_EQ(takeCalls()[0].at("params"), "-");
  ASSERT_NE(lastParameters, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(*lastParameters, *lastParameters + GetHandleSize(lastParameters)),
            bytesOfHex("0000000077"));
  DisposeHandle(lastParameters);
  DisposeHandle(block);
  // Through Filter with keyframes: the block for the frame, interpolated.
  const CompSpec spec = keyframes(editor, {{0, "0000000010000000"}, {100, "0000000030000000"}});
  ASSERT_EQ(SingleSpecSize(spec), 8);
  Handle r = record(source.get(), destination.get(), 25, 100, spec);
  EXPECT_EQ(Filter(editor, kFilterRender, r, nullptr), 0);
  EXPECT_EQ(takeCalls()[0].at("params"), "18000000");
  EXPECT_EQ(fields(r).parameters.get(), spec);
  DisposeHandle(r);
  DisposeCompSpec(spec);
}

TEST_F(PhotoFilterTest, OtherSelectorsAndMissingPicturesDoNothing) {
  EXPECT_EQ(run(kFilterCleanup), 0);
  EXPECT_EQ(run(kFilterPixelAspect), 0);
  EXPECT_TRUE(takeCalls().empty());
  Handle r = record(nullptr, destination.get(), 0, 1, nullptr);
  EXPECT_EQ(PhotoFilter(editor, kFilterRender, r, nullptr, nullptr), 1);
  EXPECT_EQ(PhotoFilter(filter, kFilterRender, r, nullptr, nullptr), 1) << "no image-editor entry";
  EXPECT_EQ(PhotoFilter(editor, kFilterRender, nullptr, nullptr, nullptr), 1);
  DisposeHandle(r);
}

}  // namespace
