/*
 * Tests two things: turning typed frame rates into fractions, and the interpret footage dialog.
 * The fixture registers a video file of 300 frames at 30/1 with a clip over frames 0 to 299,
 * scripts the dialog's items, runs DoInterpretFootage, and reads the file's time base back. The
 * tests cover assuming a new rate, keeping and restoring the original rate, refused texts, a
 * damaged saved original, and the alert shown when a master clip has subclips.
 */
#include "engine/media/rate_text.hpp"
#include "lumacore/clips.h"
#include "media_test_support.hpp"
#include "platform/dialogs.hpp"

namespace {

using namespace mediatest;
using luma::media::parseTypedRate;

TEST(TypedRate, TextsAndTheirFractions) {
  struct Case {
    const char *text;
    int32_t scale, samp;  // 0, 0: refused
  };
  // Decimals become a scale over a power of ten with trailing zeros dropped: "30.000" gives 30/1
  // and "59.9400" gives 5994/100. At most three decimals are kept, so "25.12345" gives 25123/1000.
  // Zero, rates above 1000, signs, letters, a second point, the wrong separator and numbers past
  // 32 bits are all refused.
  const Case cases[] = {
      {"15", 15, 1},        {"29.97", 2997, 100}, {"30.000", 30, 1},     {"23.976", 23976, 1000},
      {"59.9400", 5994, 100}, {"25.12345", 25123, 1000}, {"1000", 1000, 1}, {"1", 1, 1},
      {"0", 0, 0},          {"1001", 0, 0},       {"1000.5", 0, 0},      {"0.000", 0, 0},
      {"", 0, 0},           {".", 0, 0},          {"12a", 0, 0},         {"-5", 0, 0},
      {"4294967311", 0, 0}, {"9999999999", 0, 0}, {"30,5", 0, 0},        {"1.2.3", 0, 0},
  };
  for (const Case &c : cases) {
    const auto rate = parseTypedRate(c.text, '.');
    if (c.scale == 0) {
      EXPECT_FALSE(rate.has_value()) << c.text;
    } else {
      ASSERT_TRUE(rate.has_value()) << c.text;
      EXPECT_EQ(rate->scale, c.scale) << c.text;
      EXPECT_EQ(rate->samp, c.samp) << c.text;
    }
  }
  EXPECT_EQ(parseTypedRate("29,97", ',')->scale, 2997);  // the user's decimal separator
}

class InterpretFootageTest : public MediaTableTest {
 protected:
  void SetUp() override {
    MediaTableTest::SetUp();
    InitClipQueue();
    file_ = add("/media/thirty.avi");
    record(file_).info.video = TDB{300, 30, 1};
    record(file_).info.flags = kMediaHasVideo;
    const TDB base{300, 30, 1};
    const int32_t markers[kClipMarkerSlots] = {0, 299, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    clip_ = AddClip(file_, markers, &base, kClipVideo);
    ASSERT_GT(clip_, 0);
  }
  void TearDown() override {
    ClipCancel(clip_);
    MediaTableTest::TearDown();
  }

  // Runs the dialog answered with OK and the given rate choice.
  int16_t interpret(bool assumed, const std::string &typed = "") {
    // Items 3 and 4 are set as a pair, one on and one off, to choose between the assumed rate and
    // the file's own; item 6 carries the typed text.
    script_.scriptDialog(1, {{3, "", assumed ? 0 : 1, true}, {4, "", assumed ? 1 : 0, true}, {6, typed, 0, true}});
    return DoInterpretFootage(clip_);
  }

  TDB video() const {
    TDB base{};
    GetFileTimeBase(file_, &base, 0);
    return base;
  }

  platform::ScriptedDialogs script_;
  platform::ScopedDialogs scoped_{script_};
  int16_t file_ = 0;
  int32_t clip_ = 0;
};

bool same(TDB a, TDB b) { return a.value == b.value && a.scale == b.scale && a.samp == b.samp; }

// Assuming 15 keeps the value 300, the frame count, so the file now lasts twenty seconds. The 30/1
// base is saved as the original. Choosing the own rate brings it back and clears the saved scale
// to 0.
TEST_F(InterpretFootageTest, AssumedRateKeepsTheFrameCountAndTheOwnRateRestoresIt) {
  EXPECT_EQ(interpret(true, "15"), 1);
  EXPECT_TRUE(same(video(), TDB{300, 15, 1}));
  EXPECT_TRUE(same(luma::media::originalBase(record(file_).info), TDB{300, 30, 1}));
  TDB clipBase{};
  GetClipTimeBase(clip_, &clipBase);
  EXPECT_EQ(clipBase.scale, 15);  // an unclaimed video clip takes the new base

  const platform::DialogRequest shown = script_.dialogCalls().at(0);
  EXPECT_EQ(shown.id, 1250);
  EXPECT_EQ(shown.items.at(2).text, "30.0000");  // the original rate
  EXPECT_EQ(shown.items.at(4).text, "00:10:00");  // 300 frames at 30: ten seconds

  EXPECT_EQ(interpret(false), 1);
  EXPECT_TRUE(same(video(), TDB{300, 30, 1}));
  EXPECT_EQ(luma::media::originalBase(record(file_).info).scale, 0);
  EXPECT_EQ(interpret(false), 2);  // nothing left to restore
}

TEST_F(InterpretFootageTest, NtscRateAndRefusedTexts) {
  EXPECT_EQ(interpret(true, "29.97"), 1);
  // The value is 300 frames × samp 100 = 30000, so the frame count holds at the fractional rate.
  EXPECT_TRUE(same(video(), TDB{30000, 2997, 100}));
  EXPECT_EQ(interpret(false), 1);
  // The return of each refused run is not checked; only the base is, and it must stay at 300/30.
  for (const char *refused : {"0", "1001", "4294967311"}) {
    interpret(true, refused);
    EXPECT_EQ(video().scale, 30) << refused;
    EXPECT_EQ(video().value, 300) << refused;
  }
}

TEST_F(InterpretFootageTest, DamagedOriginalSkipsTheRetiming) {
  luma::media::setOriginalBase(record(file_).info, TDB{300, 30, 0});
  EXPECT_EQ(interpret(true, "15"), 1);  // no division by the zero samp
  EXPECT_EQ(video().scale, 30);
}

// The subclip makes the clip a master. Cancelling the alert leaves the rate at 30. Exactly one
// alert is shown, and rfind at 0 checks that its text begins with the warning.
TEST_F(InterpretFootageTest, ChangingAMasterWithSubclipsAsksFirst) {
  const TDB base{300, 30, 1};
  const int32_t sub = MakeSubClip(clip_, &base, kClipVideo);
  ASSERT_GT(sub, 0);
  script_.script(platform::AlertAnswer::Cancel);
  EXPECT_EQ(interpret(true, "15"), 2);  // declined, and no original to restore
  EXPECT_EQ(video().scale, 30);
  ASSERT_EQ(script_.calls().size(), 1u);
  EXPECT_EQ(script_.calls()[0].text.rfind("WARNING! Changing the frame rate of a master clip", 0), 0u);
  ClipCancel(sub);
}

}  // namespace
