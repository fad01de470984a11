// Times of a time base as display text and back: the time formats and
// their list order, display in every kind, parsing, and the round trip of
// display and parse over minute boundaries and whole days.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/time/timecode_test_support.hpp"

namespace {

using timecode_test::ProjectBaseOverride;
using timecode_test::shown;
using timecode_test::typed;

// Both hour-digit bits give the two-digit hour of "00;01;00;02"; the display rows show that either
// bit alone gives a shorter hour field.
constexpr int32_t kHours = kTimeFormatHourTens | kTimeFormatHourUnits;
// Each format is a kind bit ORed with a per-second rate in the low bits, and the rows vary the
// kind and the rate on their own.
constexpr int32_t kDrop30 = kTimeFormatDropFrame | 30;
constexpr int32_t kNonDrop25 = kTimeFormatNonDrop | 25;
constexpr int32_t kNonDrop30 = kTimeFormatNonDrop | 30;

// The first field starts at zero; the conversions tested here read only scale and samp.
constexpr TDB base(int32_t scale, int32_t samp) { return TDB{0, scale, samp}; }
// At scale 2997 and samp 100 one frame is 100 ticks, so frame 1800 is tick 180000 and a tick count
// is rounded to a frame before display.
constexpr TDB kNtsc = base(2997, 100);

// The project base is installed per display row through ProjectBaseOverride; only the rows with an
// audio base show it changing the result.
struct Project {
  int32_t scale, sampleSize;
};
constexpr Project kNtscProject{2997, 100};

// The first seven rows are the list in order. The rest show that the hour, strip and seconds bits
// are ignored, that frames and drop-frame match at any rate, and that every unmatched combination,
// even zero, lands on index 3.
TEST(TimeFormatList, ListIndexOfAFormat) {
  const struct {
    const char *name;
    int32_t format, index;
  } rows[] = {
      {"24 non-drop", kTimeFormatNonDrop | 24, 0},
      {"25 non-drop", kNonDrop25, 1},
      {"30 drop-frame", kDrop30, 2},
      {"30 non-drop", kNonDrop30, 3},
      {"frames", kTimeFormatFrames, 4},
      {"feet at 40", kTimeFormatFeetFrames | 40, 5},
      {"feet at 16", kTimeFormatFeetFrames | 16, 6},
      {"display bits do not matter", kNonDrop25 | kHours | kTimeFormatStrip, 1},
      {"frames of any rate", kTimeFormatFrames | 30, 4},
      {"non-drop of another rate", kTimeFormatNonDrop | 29, 3},
      {"drop-frame of any rate", kTimeFormatDropFrame | 24, 2},
      {"feet of another length", kTimeFormatFeetFrames | 32, 3},
      {"unknown kind", 0x30000 | 24, 3},
      {"no kind", 0, 3},
  };
  // The row name is streamed into the failure message so a failing row can be found among the
  // others.
  for (const auto &row : rows) {
    EXPECT_EQ(TimeFormatToListIndex(row.format), row.index) << row.name;
  }
}

// The expected formats are written as raw values in list order, so this also pins the exact bit
// pattern behind each index.
TEST(TimeFormatList, FormatOfAListIndex) {
  const int32_t listed[] = {0x20018, 0x20019, 0x4001E, 0x2001E, 0x10000, 0x80028, 0x80010};
  for (int32_t index = 0; index < kTimeFormatListCount; ++index) {
    EXPECT_EQ(ListIndexToTimeFormat(index), listed[index]) << index;
    // Converting index to format and back must return the same index, so the two functions agree
    // for every listed entry.
    EXPECT_EQ(TimeFormatToListIndex(ListIndexToTimeFormat(index)), index) << index;
  }
  // Both sides just outside the list return 0, which is the "no kind" value that maps to index 3
  // in the test above.
  EXPECT_EQ(ListIndexToTimeFormat(-1), 0);
  EXPECT_EQ(ListIndexToTimeFormat(kTimeFormatListCount), 0);
}

// The seventh entry wraps to the first; a format that is not in the list is first mapped to its
// index (3, as in the list test) and then advanced, so it moves on to frames.
TEST(TimeFormatList, NextFormatCyclesInListOrder) {
  const struct {
    const char *name;
    int32_t format, next;
  } rows[] = {
      {"24 to 25", 0x20018, 0x20019},
      {"25 to 30 drop", 0x20019, 0x4001E},
      {"30 drop to 30", 0x4001E, 0x2001E},
      {"30 to frames", 0x2001E, 0x10000},
      {"frames to feet 40", 0x10000, 0x80028},
      {"feet 40 to feet 16", 0x80028, 0x80010},
      {"feet 16 wraps to 24", 0x80010, 0x20018},
      {"an unlisted format counts as 30", 0x2001D, 0x10000},
  };
  for (const auto &row : rows) {
    EXPECT_EQ(NextTimeFormat(row.format), row.next) << row.name;
  }
}

TEST(TimeFormatList, ClipTimeFormatAsksTheClipTable) {
  // With no lookup installed, the clip number is not consulted and the default drop-frame 30 is
  // returned.
  EXPECT_EQ(ClipTimeFormat(5), kDrop30);  // a fresh NTSC project's format
  // While a lookup is installed, its answer is returned as it stands, even 0 for a clip it does
  // not know.
  luma::timecode::setClipTimeFormatLookup([](int32_t clip) { return clip == 5 ? kNonDrop25 : 0; });
  EXPECT_EQ(ClipTimeFormat(5), kNonDrop25);
  EXPECT_EQ(ClipTimeFormat(6), 0);
  // The lookup is cleared so that later tests see the default format again.
  luma::timecode::setClipTimeFormatLookup(nullptr);
}

// Each row gives a tick value in its base, a format and the project base, and expects the exact
// text; for example, non-drop 25 at 91526 is 90000 + 1500 + 25 + 1, which gives 01:01:01:01.
TEST(TimecodeDisplay, ShowsEveryKind) {
  const struct {
    const char *name;
    TDB base;
    int32_t format, value;
    Project project;
    const char *text;
  } rows[] = {
      {"drop-frame 1800 is label 02 of minute 1", base(30, 1), kDrop30 | kHours, 1800, kNtscProject, "00;01;00;02"},
      {"hour units alone", base(30, 1), kDrop30 | kTimeFormatHourUnits, 1800, kNtscProject, "0;01;00;02"},
      {"hour tens alone", base(30, 1), kDrop30 | kTimeFormatHourTens, 1800, kNtscProject, "001;00;02"},
      {"last frame before minute 1", base(30, 1), kDrop30 | kHours, 1799, kNtscProject, "00;00;59;29"},
      {"ten drop-frame minutes", base(30, 1), kDrop30 | kHours, 17982, kNtscProject, "00;10;00;00"},
      {"minute 10 keeps its label 01", base(30, 1), kDrop30 | kHours, 17983, kNtscProject, "00;10;00;01"},
      {"one drop-frame hour", base(30, 1), kDrop30 | kHours, 107892, kNtscProject, "01;00;00;00"},
      {"NTSC ticks round down below a half", kNtsc, kDrop30 | kHours, 180049, kNtscProject, "00;01;00;02"},
      {"NTSC ticks round a half up", kNtsc, kDrop30 | kHours, 180050, kNtscProject, "00;01;00;03"},
      {"negative NTSC ticks round away from zero", kNtsc, kNonDrop30 | kHours, -150, kNtscProject, "-00:00:00:02"},
      {"negative drop-frame mirrors the positive", base(30, 1), kDrop30 | kHours, -1800, kNtscProject,
       "-00;01;00;02"},
      {"non-drop 25 with hours", base(25, 1), kNonDrop25 | kHours, 91526, kNtscProject, "01:01:01:01"},
      {"without hour digits", base(25, 1), kNonDrop25, 91526, kNtscProject, "01:01:01"},
      {"hours wrap at 24", base(25, 1), kNonDrop25 | kHours, 2160025, kNtscProject, "00:00:01:00"},
      {"seconds and frames only", base(25, 1), kNonDrop25 | kHours | kTimeFormatSecondsOnly, 1526, kNtscProject,
       "01:01"},
      {"strip leading zeros and separators", base(25, 1), kNonDrop25 | kHours | kTimeFormatStrip, 1526, kNtscProject,
       "1:01:01"},
      {"strip keeps the last character", base(25, 1), kNonDrop25 | kHours | kTimeFormatStrip, 0, kNtscProject, "0"},
      {"strip stops at the sign", base(25, 1), kNonDrop25 | kHours | kTimeFormatStrip, -26, kNtscProject,
       "-00:00:01:01"},
      {"30 per second on a 25 base", base(25, 1), kNonDrop30 | kHours, 25, kNtscProject, "00:00:01:00"},
      {"rate 2997 counts as 30", base(30, 1), kTimeFormatNonDrop | 2997 | kHours, 31, kNtscProject, "00:00:01:01"},
      {"rate 0 counts as 1", base(1, 1), kTimeFormatNonDrop | kHours, 61, kNtscProject, "00:01:01:00"},
      {"three frame digits above 100", base(120, 1), kTimeFormatNonDrop | 120 | kHours, 121, kNtscProject,
       "00:00:01:001"},
      {"four frame digits above 1000", base(1001, 1), kTimeFormatNonDrop | 1001 | kHours, 1002, kNtscProject,
       "00:00:01:0001"},
      {"five frame digits above 10000", base(10001, 1), kTimeFormatNonDrop | 10001 | kHours, 10002, kNtscProject,
       "00:00:01:00001"},
      {"drop-frame at 25 counts every frame", base(25, 1), kTimeFormatDropFrame | 25 | kHours, 1800, kNtscProject,
       "00:01:12:00"},
      {"frames divide by samp", base(30, 2), kTimeFormatFrames, 10, kNtscProject, "5"},
      {"frames of NTSC ticks", kNtsc, kTimeFormatFrames, 250, kNtscProject, "3"},
      {"zero samp counts as 1", base(30, 0), kTimeFormatFrames, 7, kNtscProject, "7"},
      {"negative frames", base(30, 1), kTimeFormatFrames, -7, kNtscProject, "-7"},
      {"feet at 16", base(24, 1), kTimeFormatFeetFrames | 16, 37, kNtscProject, "2+05"},
      {"negative feet", base(24, 1), kTimeFormatFeetFrames | 16, -37, kNtscProject, "-2+05"},
      {"feet at 40", base(24, 1), kTimeFormatFeetFrames | 40, 40, kNtscProject, "1+00"},
      {"feet of samp-2 ticks", base(48, 2), kTimeFormatFeetFrames | 16, 74, kNtscProject, "2+05"},
      {"zero scale has no display", base(0, 1), kNonDrop30 | kHours, 5, kNtscProject, "----"},
      {"unknown kind has no display", base(30, 1), 0x30000 | 30, 5, kNtscProject, "----"},
      {"audio as feet of NTSC project frames", base(44100, 1), kTimeFormatFeetFrames | 16, 44100, kNtscProject,
       "1+13"},
      {"audio as timecode of an NTSC project", base(44100, 1), kNonDrop30 | kHours, 44100, kNtscProject,
       "00:00:00:29"},
      {"audio at 25 of an NTSC project", base(44100, 1), kNonDrop25 | kHours, 441000, kNtscProject, "00:00:09:24"},
      {"audio of a PAL project", base(44100, 1), kNonDrop25 | kHours, 441000, {25, 1}, "00:00:10:00"},
      {"audio of a project counted in hundredths", base(44100, 1), kNonDrop25 | kHours, 441000, {2500, 100},
       "00:00:10:00"},
      {"zero project sample size counts as 1", base(44100, 1), kTimeFormatFeetFrames | 16, 44100, {2997, 0},
       "187+05"},
      {"zero project scale has no display", base(44100, 1), kNonDrop30 | kHours, 44100, {0, 100}, "----"},
      {"zero project scale has no feet either", base(44100, 1), kTimeFormatFeetFrames | 16, 44100, {0, 100}, "----"},
  };
  // The override lives only to the end of each pass, so every row sees its own project base, and
  // the sources are cleared before the next row.
  for (const auto &row : rows) {
    // The project base only changes the text for the audio-base rows; for example, {2997, 0}
    // counts as 2997 frames a second, so 44100 samples are 2997 frames and feet of 16 give 187+05.
    ProjectBaseOverride project(row.project.scale, row.project.sampleSize);
    EXPECT_EQ(shown(row.value, row.base, row.format), row.text) << row.name;
  }
}

// A null base still succeeds and writes the no-display text, and a null output buffer is only
// required to return noErr.
TEST(TimecodeDisplay, NullArgumentsAreHarmless) {
  char out[kTimecodeTextSize];
  EXPECT_EQ(ScTimecodeToStr(5, nullptr, kNonDrop30, out), noErr);
  EXPECT_STREQ(out, "----");
  const TDB thirty = base(30, 1);
  EXPECT_EQ(ScTimecodeToStr(5, &thirty, kNonDrop30, nullptr), noErr);
  // The unprefixed call gives the same text as the Sc form; the format has no hour bits, so 31
  // ticks show as three fields.
  EXPECT_EQ(TimecodeToStr(31, &thirty, kNonDrop30, out), noErr);
  EXPECT_STREQ(out, "00:01:01");
  // A null text or a null base parses to 0 rather than failing.
  EXPECT_EQ(ScStrToTimecode(nullptr, kNonDrop30, &thirty), 0);
  EXPECT_EQ(ScStrToTimecode("1:00", kNonDrop30, nullptr), 0);
  EXPECT_EQ(StrToTimecode("1:00", kNonDrop30, &thirty), 30);
}

// Each row gives text, a base and a format, and expects ticks. Packed digits are read right to
// left as frames, seconds, minutes and hours, for example "01020304" at 25 is 90000 + 3000 + 75 +
// 4 = 93079.
TEST(TimecodeParse, ReadsEveryKind) {
  const struct {
    const char *name;
    const char *text;
    TDB base;
    int32_t format;
    int32_t ticks;
  } rows[] = {
      {"dropped label 00 is the minute's first frame", "00;01;00;00", base(30, 1), kDrop30, 1800},
      {"dropped label 01 is the minute's first frame", "00;01;00;01", base(30, 1), kDrop30, 1800},
      {"label 02 of minute 1", "00;01;00;02", base(30, 1), kDrop30, 1800},
      {"label 00 of minute 10", "00;10;00;00", base(30, 1), kDrop30, 17982},
      {"label 01 of minute 10 is not dropped", "00;10;00;01", base(30, 1), kDrop30, 17983},
      {"labels 00 and 01 of the first minute", "00;00;00;01", base(30, 1), kDrop30, 1},
      {"a drop-frame hour", "01;00;00;00", base(30, 1), kDrop30, 107892},
      {"drop-frame into NTSC ticks", "00;01;00;02", kNtsc, kDrop30, 180000},
      {"packed drop-frame digits", "00010000", base(30, 1), kDrop30, 1800},
      {"drop-frame into a 25 base", "00;00;01;00", base(25, 1), kDrop30, 25},
      {"drop-frame at 25 reads as non-drop", "00;01;12;00", base(25, 1), kTimeFormatDropFrame | 25, 1800},
      {"45 is one second and 15 frames", "45", base(30, 1), kNonDrop30, 45},
      {"1:2 is one second and 2 frames", "1:2", base(30, 1), kNonDrop30, 32},
      {"packed HHMMSSFF at 25", "01020304", base(25, 1), kNonDrop25, 93079},
      {"every separator splits", "1+2.3,4", base(30, 1), kNonDrop30, 111694},
      {"a fifth field stays in the fourth", "1:2:3:4:5", base(30, 1), kNonDrop30, 111694},
      {"rates above 100 read digits as frames", "1234", base(120, 1), kTimeFormatNonDrop | 120, 1234},
      {"non-drop 30 into NTSC ticks", "00:00:01:00", kNtsc, kNonDrop30, 3000},
      {"rate 2997 into NTSC ticks", "00:00:01:00", kNtsc, kTimeFormatNonDrop | 2997, 3000},
      {"rate 2997 into a 30 base", "00:00:01:00", base(30, 1), kTimeFormatNonDrop | 2997, 30},
      {"other bases convert by scale", "00:00:01:00", base(50, 1), kNonDrop25, 50},
      {"a leading minus negates the time", " -00:00:01:00", base(25, 1), kNonDrop25, -25},
      {"a negative drop-frame time", "-00;01;00;02", base(30, 1), kDrop30, -1800},
      {"fields saturate instead of overflowing", "99999999999:00", base(25, 1), kNonDrop25, INT32_MAX},
      {"frames times samp", "123", base(30, 2), kTimeFormatFrames, 246},
      {"negative frames", "-7", base(30, 1), kTimeFormatFrames, -7},
      {"feet and frames", "2+05", base(24, 1), kTimeFormatFeetFrames | 16, 37},
      {"negative feet", "-2+05", base(24, 1), kTimeFormatFeetFrames | 16, -37},
      {"feet take two fields", "2+05+9", base(24, 1), kTimeFormatFeetFrames | 16, 37},
      {"feet in samp-2 ticks", "2+05", base(48, 2), kTimeFormatFeetFrames | 16, 74},
      {"audio feet are project frames", "1+13", base(44100, 1), kTimeFormatFeetFrames | 16, 42673},
      {"empty text", "", base(30, 1), kNonDrop30, 0},
      {"text without digits", "abc", base(30, 1), kNonDrop30, 0},
      {"unknown kind", "1:00", base(30, 1), 0x30000 | 30, 0},
  };
  // typed passes the base by pointer, so every row exercises the non-null path.
  for (const auto &row : rows) {
    EXPECT_EQ(typed(row.text, row.base, row.format), row.ticks) << row.name;
  }
}

// The first frame of a drop-frame minute: every earlier minute that is not
// a tenth dropped the labels 00 and 01.
int32_t firstFrameOfDropMinute(int32_t minute) {
  // Labels run 1800 a minute; minutes that are not a tenth start at label 02. Minute 1 gives 1802
  // and minute 10 gives 18000.
  const int32_t firstLabel = minute * 1800 + (minute % 10 != 0 ? 2 : 0);
  // This removes the two dropped labels of every earlier minute that is not a tenth. Minute 1
  // gives 1802 - 2 = 1800, minute 10 gives 18000 - 18 = 17982, and minute 60 gives 108000 - 108 =
  // 107892.
  return firstLabel - 2 * (minute - minute / 10);
}

// The hour field is fixed at 00, so minute stays below 60 in every caller.
std::string dropLabel(int32_t minutes, int32_t seconds, int32_t frames) {
  char text[16];
  std::snprintf(text, sizeof text, "00;%02d;%02d;%02d", minutes, seconds, frames);
  return text;
}

TEST(TimecodeRoundTrip, EveryDropFrameMinuteOfAnHour) {
  const TDB thirty = base(30, 1);
  const int32_t format = kDrop30 | kHours;
  // Covers every minute of hour zero: the tenths, which keep labels 00 and 01, and the rest, which
  // drop them.
  for (int32_t minute = 0; minute < 60; ++minute) {
    SCOPED_TRACE(minute);
    const int32_t first = firstFrameOfDropMinute(minute);
    const bool drops = minute % 10 != 0;
    const std::string label = dropLabel(minute, 0, drops ? 2 : 0);
    EXPECT_EQ(shown(first, thirty, format), label);
    // Minute 0 has no earlier frame, so the check on the frame before the boundary starts at
    // minute 1.
    if (minute > 0) {
      EXPECT_EQ(shown(first - 1, thirty, format), dropLabel(minute - 1, 59, 29));
    }
    // A dropped label 00 reads as the minute's first frame.
    EXPECT_EQ(typed(dropLabel(minute, 0, 0), thirty, format), first);
    // Label 01 is also the first frame when the minute drops it, but the frame after label 00 in a
    // tenth minute.
    EXPECT_EQ(typed(dropLabel(minute, 0, 1), thirty, format), drops ? first : first + 1);

    // Both displays and both parsers agree on the frames around the boundary.
    for (int32_t frame = first - 3; frame <= first + 3; ++frame) {
      // The three frames before minute 0 would be negative, and they are left to the sweep test.
      if (frame < 0) continue;
      SCOPED_TRACE(frame);
      const std::string text = shown(frame, thirty, format);
      EXPECT_EQ(typed(text, thirty, format), frame);
      // The NTSC base must give the same text for 100 times the frame, because 100 ticks make one
      // frame.
      EXPECT_EQ(shown(frame * 100, kNtsc, format), text);
      EXPECT_EQ(typed(text, kNtsc, format), frame * 100);

      // FormatTimecode and StrToBin form a second display-and-parse pair; they must agree with the
      // text from ScTimecodeToStr on every frame near the boundary.
      const TimecodeValue value{frame, 1, kTimecodeStandard30};
      char formatted[kTimecodeTextSize];
      FormatTimecode(&value, formatted);
      EXPECT_EQ(formatted, text);
      TimecodeValue parsed{};
      // Only parsed.frames is compared, so the other fields of the result are not pinned here.
      StrToBin(text.c_str(), &parsed, true, kTimecodeStandard30);
      EXPECT_EQ(parsed.frames, frame);
    }
  }
}

// The frames a round trip visits: around every minute boundary of the first
// hour (non-drop and drop-frame), a stride over the span, the span's last
// frame, and the negatives of them all.
std::vector<int32_t> sweep(int32_t framesPerSecond, int32_t span) {
  // Both kinds of boundary are pushed for each minute, so drop-frame and non-drop neighbours are
  // covered whichever format the row uses.
  std::vector<int32_t> frames;
  for (int32_t minute = 0; minute <= 60; ++minute) {
    // Minute 60 is included, so the end of the first hour, 108000 at 30 or 107892 drop-frame, is
    // also crossed.
    for (const int32_t boundary : {minute * 60 * framesPerSecond, firstFrameOfDropMinute(minute)}) {
      for (int32_t d = -2; d <= 2; ++d) frames.push_back(boundary + d);
    }
  }
  // The stride of 7919 samples the span between the first hour and the span's end without visiting
  // every frame.
  for (int32_t frame = 0; frame < span; frame += 7919) frames.push_back(frame);
  frames.push_back(span - 1);
  // The count is taken before the loop, so only the positive frames are mirrored, and frame 0
  // appears again as its own negative.
  const size_t positives = frames.size();
  for (size_t i = 0; i < positives; ++i) frames.push_back(-frames[i]);
  return frames;
}

TEST(TimecodeRoundTrip, DisplayThenParseGivesTheSameTime) {
  // A day at 30 frames a second is 30 × 86400 = 2592000; the drop-frame span is 24 × 107892 =
  // 2589408.
  constexpr int32_t kDay30 = 2592000;
  const struct {
    const char *name;
    TDB base;
    int32_t format;
    int32_t ticksPerFrame, framesPerSecond, span;  // span: frames that display apart
  } rows[] = {
      {"24 non-drop", base(24, 1), kTimeFormatNonDrop | 24 | kHours, 1, 24, 2073600},
      {"25 non-drop", base(25, 1), kNonDrop25 | kHours, 1, 25, 2160000},
      {"30 non-drop", base(30, 1), kNonDrop30 | kHours, 1, 30, kDay30},
      {"30 drop-frame", base(30, 1), kDrop30 | kHours, 1, 30, 2589408},
      {"29.97 drop-frame", kNtsc, kDrop30 | kHours, 100, 30, 2589408},
      {"29.97 non-drop", kNtsc, kNonDrop30 | kHours, 100, 30, kDay30},
      {"29.97 at rate 2997", kNtsc, kTimeFormatNonDrop | 2997 | kHours, 100, 30, kDay30},
      {"25 stripped", base(25, 1), kNonDrop25 | kHours | kTimeFormatStrip, 1, 25, 2160000},
      {"30 drop-frame stripped", base(30, 1), kDrop30 | kHours | kTimeFormatStrip, 1, 30, 2589408},
      {"feet at 16, past a day", base(24, 1), kTimeFormatFeetFrames | 16, 1, 24, 3 * 2073600},
      {"feet at 40, past a day", base(24, 1), kTimeFormatFeetFrames | 40, 1, 24, 3 * 2073600},
      {"frames, past a day", base(30, 1), kTimeFormatFrames, 1, 30, 3 * kDay30},
      {"frames of NTSC ticks, past a day", kNtsc, kTimeFormatFrames, 100, 30, 3 * kDay30},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    for (const int32_t frame : sweep(row.framesPerSecond, row.span)) {
      // Sweep frames become ticks here, so the NTSC rows test multiples of 100 ticks.
      const int32_t ticks = frame * row.ticksPerFrame;
      const std::string text = shown(ticks, row.base, row.format);
      // ASSERT stops the row at its first mismatch, and the message gives both the frame and its
      // text.
      ASSERT_EQ(typed(text, row.base, row.format), ticks) << frame << " shown as " << text;
    }
  }
}

}  // namespace
