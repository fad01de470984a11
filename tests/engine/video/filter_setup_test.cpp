// A filter's settings dialog (VidFilterSetup) and the get-video call of
// filter records (FilterGetVideo).
#include <cstring>

#include "engine/video/filter_seams.hpp"
#include "filter_test_support.hpp"
#include "lumacore/clips.h"
#include "lumacore/memory.h"

namespace {

using namespace filtertest;

// The picture the renderer's stand-in draws: a colour from the time.
uint32_t colourAt(int32_t time) { return bgra(static_cast<uint32_t>(time) & 0xFF, 0x40, 0x80, 0xFF); }

// gDrawn holds the arguments of the last drawClip call. Its time starts at -1, and SetUp resets it
// before each test, because the global outlives a single test.
struct Drawn {
  int32_t clip = 0, time = -1, flags = 0;
  Handle filters = nullptr;
};
Drawn gDrawn;

// Stands in for the renderer through the clipPicture seam. It records its arguments, clears the
// buffer, then fills every pixel from 0 up to the bounds' right and bottom with colourAt(time).
// The picture a module gets therefore carries the time in its blue byte: time 50 gives 0xFF804032,
// which the module logs as "ff804032".
bool drawClip(const GetVideoContext &context, int32_t time, PPix buffer) {
  gDrawn = {context.clip, time, context.renderFlags, context.filters};
  ppixFillRect(buffer, nullptr, 0);
  LRect bounds{};
  ppixGetBounds(buffer, &bounds);
  const uint32_t word = colourAt(time);
  for (int32_t y = 0; y < bounds.bottom; ++y)
    for (int32_t x = 0; x < bounds.right; ++x)
      std::memcpy(static_cast<uint8_t *>(ppixGetPixels(buffer)) + y * ppixGetRowbytes(buffer) + 4 * x, &word, 4);
  return true;
}

// Installs drawClip as the renderer seam for each test and restores the replaced seams in
// TearDown. It also makes a clip of frames 100 to 199 at 30 a second.
class FilterSetup : public FilterHost {
 protected:
  void SetUp() override {
    FilterHost::SetUp();
    luma::filters::FilterSeams seams;
    seams.clipPicture = drawClip;
    // setFilterSeams returns the seams it replaces, so saved_ can put them back.
    saved_ = luma::filters::setFilterSeams(seams);
    gDrawn = {};
    // Inclusive frames 100 to 199, so the records below see a total of 100.
    id = clip(100, 199, base);
  }
  void TearDown() override {
    luma::filters::setFilterSeams(saved_);
    ClipCancel(id);
    FilterHost::TearDown();
  }

  const TDB base{0, 30, 1};
  int32_t id = 0;

 private:
  luma::filters::FilterSeams saved_;
};

// Each row scripts the test filter, runs a setup at time 130 with the row's mode, and checks the
// selectors called, the result, the entry's stored parameters and its name. In first mode,
// selector 5 counts as done only when it returns 1 and leaves parameters. Otherwise selector 1
// follows. A nonzero setup result is returned and the old name is kept, while its parameters are
// still stored.
TEST_F(FilterSetup, TheFirstSetupAsksForASilentOneFirst) {
  struct Row {
    const char *what;
    int16_t mode;
    std::vector<std::string> script;
    std::vector<int> selectors;  // the calls made
    int16_t result;
    std::string params;  // what the entry holds afterwards
    std::string name;
  };
  const Row rows[] = {
      {"silent and done", kSetupModeFirst, {"FILT.silent.result=1", "FILT.silent.params=0a0b", "FILT.silent.name=Quiet"},
       {5}, 0, "0a0b", "Quiet"},
      {"silent without parameters is not done", kSetupModeFirst, {"FILT.silent.result=1", "FILT.setup.name=Asked"},
       {5, 1}, 0, "", "Asked"},
      {"silent declined", kSetupModeFirst, {"FILT.setup.params=0c", "FILT.setup.name=Asked"}, {5, 1}, 0, "0c", "Asked"},
      {"a later setup asks at once", 0, {"FILT.silent.result=1", "FILT.setup.params=0d"}, {1}, 0, "0d", "Old"},
      {"a refused setup keeps the old name", 0, {"FILT.setup.params=0e", "FILT.setup.name=New", "FILT.setup.result=3"},
       {1}, 3, "0e", "Old"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    script(row.script);
    EntryBytes entry(filter, nullptr);
    entry.setName("Old");
    EXPECT_EQ(VidFilterSetup(id, &base, 130, entry.get(), nullptr, 0, row.mode, 40), row.result);
    const auto calls = takeCalls();
    ASSERT_EQ(calls.size(), row.selectors.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].at("sel"), std::to_string(row.selectors[i]));
      EXPECT_EQ(calls[i].at("field"), "1");
      EXPECT_EQ(calls[i].at("request"), "7");
      EXPECT_EQ(calls[i].at("flags"), "32");
      EXPECT_EQ(calls[i].at("setup"), "1");
      // Part is 130 minus the clip's start of 100.
      EXPECT_EQ(calls[i].at("part"), "30") << "130 from the clip's start at 100";
      EXPECT_EQ(calls[i].at("total"), "100");
      EXPECT_EQ(calls[i].at("sw"), "240");
      EXPECT_EQ(calls[i].at("sh"), "180");
    }
    // The first call sees the entry's name before the module has changed it.
    EXPECT_EQ(calls.front().at("name"), "Old");
    // compSpec reads the handle stored in the packed entry; each row disposes it.
    const Handle params = entry.compSpec();
    if (row.params.empty()) {
      EXPECT_EQ(params, nullptr);
    } else {
      ASSERT_NE(params, nullptr);
      EXPECT_EQ(std::vector<uint8_t>(*params, *params + GetHandleSize(params)), bytesOfHex(row.params));
    }
    EXPECT_EQ(entry.name(), row.name);
    DisposeHandle(params);
  }
}

// The times handed to drawClip count from the clip's start. At part 0 the source carries blue
// 0x00, and the scripted fetch of 12 is the last draw recorded in gDrawn.
TEST_F(FilterSetup, TheModuleSeesTheClipThroughTheListBeforeIt) {
  Handle list = filterList({EntryBytes(still, nullptr)});
  EntryBytes entry(filter, nullptr);
  script({"FILT.fetch=12"});
  // Time 0: the clip's poster marker when it has one, else its start.
  EXPECT_EQ(VidFilterSetup(id, &base, 0, entry.get(), list, 0, 0, 40), 0);
  auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].at("part"), "0");
  EXPECT_EQ(calls[0].at("s"), "ff804000") << "the source, drawn at the clip's start";
  EXPECT_EQ(calls[0].at("fetched"), "1");
  EXPECT_EQ(calls[0].at("video"), "1");
  EXPECT_EQ(gDrawn.clip, id);
  EXPECT_EQ(gDrawn.time, 12);
  EXPECT_EQ(gDrawn.filters, list);
  EXPECT_EQ(gDrawn.flags, static_cast<int16_t>(kRenderStillExport | kRenderDepth32));

  // Sets marker slot 2 of the clip to 150. A setup asked for time 0 then starts there: part 50,
  // blue 0x32.
  ClipMarkerRequest poster{};
  poster.clipID = id;
  poster.index = 2;  // the poster frame
  poster.time = 150;
  poster.base = &base;
  ScSetClipMarker(&poster);
  // Clears the fetch, so the single call draws only the source.
  script({});
  EXPECT_EQ(VidFilterSetup(id, &base, 0, entry.get(), list, 0, 0, 40), 0);
  calls = takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].at("part"), "50");
  EXPECT_EQ(calls[0].at("s"), "ff804032") << "drawn at 50 from the clip's start";
  DisposeHandle(list);
}

// Sequence data left by a setup is released by a second call with selector 3. With no entry the
// setup returns 1.
TEST_F(FilterSetup, SequenceDataMadeInASetupIsReleased) {
  EntryBytes entry(filter, nullptr);
  script({"FILT.setup.sequence=1"});
  EXPECT_EQ(VidFilterSetup(id, &base, 130, entry.get(), nullptr, 0, 0, 40), 0);
  const auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].at("seq"), "1");
  EXPECT_EQ(calls[1].at("sel"), "3");
  EXPECT_EQ(VidFilterSetup(id, &base, 130, nullptr, nullptr, 0, 0, 40), 1) << "no entry";
}

TEST_F(FilterSetup, TheGetVideoCallDrawsThroughTheRenderer) {
  const PixOwner destination = picture(8, 6, 0x12345678);
  Handle context = videoContext(id, &base);
  // With a context and a renderer, all 48 words of the 8 by 6 picture take drawClip's colour for
  // time 7, and the call returns 1.
  EXPECT_EQ(FilterGetVideo(7, destination.get(), nullptr, context), 1);
  EXPECT_EQ(pixels(destination.get()), std::vector<uint32_t>(48, colourAt(7)));
  // Into a rectangle: the rest is left.
  const LRect corner{0, 0, 2, 2};
  // Only the 2 by 2 corner is redrawn: word 0 gets time 9, while word 2 (x = 2) keeps time 7.
  EXPECT_EQ(FilterGetVideo(9, destination.get(), &corner, context), 1);
  EXPECT_EQ(pixels(destination.get())[0], colourAt(9));
  EXPECT_EQ(pixels(destination.get())[2], colourAt(7));
  // Without a context, or without a renderer: opaque black.
  EXPECT_EQ(FilterGetVideo(7, destination.get(), nullptr, nullptr), 0);
  EXPECT_EQ(pixels(destination.get()), std::vector<uint32_t>(48, 0xFF000000u));
  luma::filters::FilterSeams none;
  const auto saved = luma::filters::setFilterSeams(none);
  // Filled first with transparent white, so the opaque black that follows is seen to be written.
  ppixFillRect(destination.get(), nullptr, 0x00FFFFFF);
  EXPECT_EQ(FilterGetVideo(7, destination.get(), nullptr, context), 0);
  EXPECT_EQ(pixels(destination.get()), std::vector<uint32_t>(48, 0xFF000000u));
  luma::filters::setFilterSeams(saved);
  // A missing destination also returns 0.
  EXPECT_EQ(FilterGetVideo(7, nullptr, nullptr, context), 0);
  DisposeHandle(context);
}

}  // namespace
