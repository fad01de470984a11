// Timecode records and their BCD words: text to word, word to frames and
// back, the record texts with their rate suffix, and the 16-bit formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "tests/engine/time/timecode_test_support.hpp"

namespace {

using timecode_test::ProjectBaseOverride;

// A word laid out field by field from its documented bits.
TimecodeBCD word(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t frames, bool drop) {
  // Bit positions of the word: hour tens at bit 2 and units at bit 4, minute tens at 9 and units
  // at 12, second tens at 17 and units at 20, the drop flag at 25, and frame tens at 26 and units
  // at 28. For example, word(1, 2, 3, 4, false) is 1 << 4 | 2 << 12 | 3 << 20 | 4 << 28.
  return (hours / 10) << 2 | (hours % 10) << 4 | (minutes / 10) << 9 | (minutes % 10) << 12 | (seconds / 10) << 17 |
         (seconds % 10) << 20 | (drop ? 1u : 0u) << 25 | (frames / 10) << 26 | (frames % 10) << 28;
}

// BcdToStr writes a terminated "HH:MM:SS:FF" text into a buffer of kClockTextSize. Each field is
// printed as its two nibbles.
std::string clockOf(TimecodeBCD bcd) {
  char out[kClockTextSize];
  BcdToStr(bcd, out);
  return out;
}

// Groups fill from the right: the last is frames, then seconds, minutes and hours, so "1:2" is 1
// second and 2 frames. A frame group standing alone carries into seconds, so 45 at 30 is 1 second
// 15. Beside other groups, a field past its range becomes 0 instead, for example frame 30 at 30,
// hour 24, or minute and second 60.
TEST(TimecodeBcd, TextToWord) {
  const struct {
    const char *name;
    const char *text;
    int32_t standard;
    const char *clock;
  } rows[] = {
      {"four groups", "01:02:03:04", kTimecodeStandard30, "01:02:03:04"},
      {"45 at 30 carries into seconds", "45", kTimecodeStandard30, "00:00:01:15"},
      {"99 at 24 carries four seconds", "99", kTimecodeStandard24, "00:00:04:03"},
      {"a single-digit group", "1:2", kTimecodeStandard30, "00:00:01:02"},
      {"frames beyond the rate beside other groups", "01:02:03:30", kTimecodeStandard30, "01:02:03:00"},
      {"frame 24 at 25 stays", "00:00:01:24", kTimecodeStandard25, "00:00:01:24"},
      {"frame 25 at 25 beside seconds", "00:00:01:25", kTimecodeStandard25, "00:00:01:00"},
      {"hours above 23 and minutes and seconds of 60", "24:60:60:10", kTimecodeStandard30, "00:00:00:10"},
      {"hour 23 and minute 59 stay", "23:59:59:29", kTimecodeStandard30, "23:59:59:29"},
      {"packed digits, a third digit starts a group", "12345612", kTimecodeStandard30, "12:34:56:12"},
      {"any group separator", "1;2.3,4", kTimecodeStandard30, "01:02:03:04"},
      {"a separator where a digit is expected", "5::7", kTimecodeStandard30, "00:05:00:07"},
      {"trailing spaces are ignored", "01:02:03:04   ", kTimecodeStandard30, "01:02:03:04"},
      {"another character ends the reading", "9 2:03", kTimecodeStandard30, "00:00:02:03"},
      {"characters left of four groups are not read", "x01:02:03:04", kTimecodeStandard30, "01:02:03:04"},
      {"an empty text", "", kTimecodeStandard30, "00:00:00:00"},
  };
  for (const auto &row : rows) {
    TimecodeBCD bcd = 0xFFFFFFFF;  // cleared first, kept bits too
    StrToBcd(row.text, &bcd, row.standard);
    // Whatever the word held before, the reading leaves the kept bits and the drop flag clear.
    EXPECT_EQ(bcd & kTimecodeBCDKeptBits, 0u) << row.name;
    EXPECT_EQ(bcd & kTimecodeBCDDropFrame, 0u) << row.name;
    EXPECT_EQ(clockOf(bcd), row.clock) << row.name;
  }
}

// Trailing spaces are skipped while reading, not trimmed from the caller's buffer, so a writable
// text comes back unchanged.
TEST(TimecodeBcd, TextToWordLeavesTheTextAlone) {
  char text[] = "01:02:03:04   ";
  const std::string before = text;
  TimecodeBCD bcd = 0;
  StrToBcd(text, &bcd, kTimecodeStandard30);
  EXPECT_EQ(text, before);
  EXPECT_EQ(bcd, word(1, 2, 3, 4, false));
}

// Counts are brought into one day of their rate, with negatives gaining a day. At 25, INT32_MIN
// lands on frame 1716352 of the day, which is 19:04:14:02. In drop-frame, minute 0 holds 1800
// frames, and each later minute not a multiple of ten starts at label 02 and holds 1798. The
// noDropAdjust flag leaves a minute's last frame on the next minute's dropped label, except before
// every tenth minute.
TEST(TimecodeBcd, FramesToWord) {
  constexpr int32_t kDay30 = 2592000;
  const struct {
    const char *name;
    TimecodeValue value;
    bool noDropAdjust;
    TimecodeBCD expected;
  } rows[] = {
      {"25 per second", {91526, 0, kTimecodeStandard25}, false, word(1, 1, 1, 1, false)},
      {"24 per second", {87865, 0, kTimecodeStandard24}, false, word(1, 1, 1, 1, false)},
      {"30 per second", {109831, 0, kTimecodeStandard30}, false, word(1, 1, 1, 1, false)},
      {"drop-frame minute 1 starts at label 02", {1800, 1, kTimecodeStandard30}, false, word(0, 1, 0, 2, true)},
      {"the first minute holds 1800 frames", {1799, 1, kTimecodeStandard30}, false, word(0, 0, 59, 29, true)},
      {"a minute's end moves back from the next", {3597, 1, kTimecodeStandard30}, false, word(0, 1, 59, 29, true)},
      {"the dropped label kept on request", {3597, 1, kTimecodeStandard30}, true, word(0, 2, 0, 1, true)},
      {"the tenth minute moves back always", {17981, 1, kTimecodeStandard30}, true, word(0, 9, 59, 29, true)},
      {"ten minutes", {17982, 1, kTimecodeStandard30}, false, word(0, 10, 0, 0, true)},
      {"minute 10 label 01", {17983, 1, kTimecodeStandard30}, false, word(0, 10, 0, 1, true)},
      {"drop-frame counts at 30 whatever the standard", {1800, 1, kTimecodeStandard25}, false,
       word(0, 1, 0, 2, true)},
      {"one day wraps", {kDay30, 0, kTimecodeStandard30}, false, word(0, 0, 0, 0, false)},
      {"two days and a second wrap into the day", {2 * kDay30 + 30, 0, kTimecodeStandard30}, false,
       word(0, 0, 1, 0, false)},
      {"a negative count gains a day", {-1, 0, kTimecodeStandard30}, false, word(23, 59, 59, 29, false)},
      {"the most negative count stays in range", {INT32_MIN, 0, kTimecodeStandard25}, false,
       word(19, 4, 14, 2, false)},
      {"the largest count stays in range", {INT32_MAX, 1, kTimecodeStandard30}, false, word(8, 0, 42, 19, true)},
  };
  for (const auto &row : rows) {
    TimecodeBCD bcd = kTimecodeBCDKeptBits | word(12, 34, 56, 7, true);  // kept bits stay, the rest is replaced
    BinToBcd(&row.value, &bcd, row.noDropAdjust);
    // The texts are compared first so that a failure prints readable clocks rather than raw words.
    EXPECT_EQ(clockOf(bcd), clockOf(row.expected)) << row.name;
    EXPECT_EQ(bcd, row.expected | kTimecodeBCDKeptBits) << row.name;
  }
}

// Drop-frame counts are minutes x 1800 + seconds x 30 + frame label, less 2 for each minute past
// zero that is not a multiple of ten. For example, 00:02:00:02 is 3600 - 4 + 2 = 3598, and one
// hour is 108000 - 108 = 107892. Labels 00 and 01 of such a minute read as 02. Any standard other
// than 24 or 25 counts at 30 and is stored as given.
TEST(TimecodeBcd, WordToFrames) {
  const struct {
    const char *name;
    TimecodeBCD bcd;
    int32_t standard;
    TimecodeValue expected;
  } rows[] = {
      {"25 per second", word(1, 1, 1, 1, false), kTimecodeStandard25, {91526, 0, kTimecodeStandard25}},
      {"24 per second", word(1, 1, 1, 1, false), kTimecodeStandard24, {87865, 0, kTimecodeStandard24}},
      {"30 per second", word(1, 1, 1, 1, false), kTimecodeStandard30, {109831, 0, kTimecodeStandard30}},
      {"drop-frame label 02 of minute 1", word(0, 1, 0, 2, true), kTimecodeStandard30, {1800, 1, 1}},
      {"dropped label 00 moves to 02", word(0, 1, 0, 0, true), kTimecodeStandard30, {1800, 1, 1}},
      {"dropped label 01 moves to 02", word(0, 2, 0, 1, true), kTimecodeStandard30, {3598, 1, 1}},
      {"minute 10 label 00", word(0, 10, 0, 0, true), kTimecodeStandard30, {17982, 1, 1}},
      {"minute 10 label 01 is its own frame", word(0, 10, 0, 1, true), kTimecodeStandard30, {17983, 1, 1}},
      {"a drop-frame hour", word(1, 0, 0, 0, true), kTimecodeStandard30, {107892, 1, 1}},
      {"the drop flag is ignored at 25", word(0, 1, 0, 0, true), kTimecodeStandard25,
       {1500, 0, kTimecodeStandard25}},
      {"the drop flag is ignored at 24", word(0, 1, 0, 0, true), kTimecodeStandard24,
       {1440, 0, kTimecodeStandard24}},
      {"another standard counts at 30", word(0, 1, 0, 0, true), 7, {1800, 1, 7}},
      {"kept bits do not count", word(0, 0, 1, 0, false) | kTimecodeBCDKeptBits, kTimecodeStandard30, {30, 0, 1}},
  };
  for (const auto &row : rows) {
    // Prefilling shows that all three fields are written.
    TimecodeValue value{-1, 9, 9};
    BcdToBin(row.bcd, &value, row.standard);
    EXPECT_EQ(value.frames, row.expected.frames) << row.name;
    EXPECT_EQ(value.dropFrame, row.expected.dropFrame) << row.name;
    EXPECT_EQ(value.standard, row.expected.standard) << row.name;
  }
}

TEST(TimecodeBcd, WordText) {
  // Neither the kept bits nor the drop flag appear in the text.
  EXPECT_EQ(clockOf(word(23, 59, 59, 29, true) | kTimecodeBCDKeptBits), "23:59:59:29");
  // Nibbles above 9 of a damaged word still take two places each.
  EXPECT_EQ(clockOf(0xFFFFFFFF), "45:85:85:45");
}

// A drop-frame day is 2592000 less 2 for each of the 1296 minutes out of 1440 that are not a
// multiple of ten, giving 2589408. Every sampled frame within that day must come back unchanged.
TEST(TimecodeBcd, FramesToWordAndBackOverADay) {
  for (const auto &[standard, drop, perDay] : {std::tuple{kTimecodeStandard25, 0, 2160000},
                                               std::tuple{kTimecodeStandard24, 0, 2073600},
                                               std::tuple{kTimecodeStandard30, 0, 2592000},
                                               std::tuple{kTimecodeStandard30, 1, 2589408}}) {
    for (int32_t frames = 0; frames < perDay; frames += 613) {
      const TimecodeValue value{frames, static_cast<uint8_t>(drop), static_cast<uint8_t>(standard)};
      TimecodeBCD bcd = 0;
      BinToBcd(&value, &bcd, false);
      TimecodeValue back{};
      BcdToBin(bcd, &back, standard);
      ASSERT_EQ(back.frames, frames) << standard << (drop ? " drop " : " ") << clockOf(bcd);
    }
  }
}

// A bracketed rate after a space sets the standard, and an unknown bracketed rate counts at 30.
// Without one, the project scale decides: 25 and 24 keep their rate and any other scale counts at
// 30. Semicolons before the space mean drop-frame, which only the 30 standard keeps.
TEST(TimecodeRecordText, ParseWithAndWithoutRate) {
  const struct {
    const char *name;
    const char *text;
    int32_t projectScale;
    TimecodeValue expected;
  } rows[] = {
      {"a rate suffix wins over the project", "01:02:03:04 [25]", 2997, {93079, 0, kTimecodeStandard25}},
      {"the project's rate 25", "01:02:03:04", 25, {93079, 0, kTimecodeStandard25}},
      {"the project's rate 24", "01:02:03:04", 24, {89356, 0, kTimecodeStandard24}},
      {"an NTSC project counts at 30", "01:02:03:04", 2997, {111694, 0, kTimecodeStandard30}},
      {"semicolons mean drop-frame", "00;01;00;00", 2997, {1800, 1, kTimecodeStandard30}},
      {"drop-frame with a 30 suffix", "01;00;00;00 [30]", 25, {107892, 1, kTimecodeStandard30}},
      {"drop-frame is ignored at 25", "00;01;00;00 [25]", 2997, {1500, 0, kTimecodeStandard25}},
      {"drop-frame is ignored at 24", "00;01;00;00 [24]", 2997, {1440, 0, kTimecodeStandard24}},
      {"an unknown suffix rate is 30", "00:00:01:00 [50]", 25, {30, 0, kTimecodeStandard30}},
      {"a semicolon after the space is not drop-frame", "00:01:00:00 ;", 2997, {1800, 0, kTimecodeStandard30}},
      {"an unclosed bracket is no suffix", "00:00:01:00 [24", 25, {25, 0, kTimecodeStandard25}},
      {"a bracket at the start is no suffix", "[24]", 25, {0, 0, kTimecodeStandard25}},
  };
  for (const auto &row : rows) {
    // Each row parses against its own project scale, which decides the standard when the text has
    // no suffix.
    ProjectBaseOverride project(row.projectScale, 1);
    TimecodeValue value{-1, 9, 9};
    EXPECT_EQ(ParseTimecode(row.text, &value), &value) << row.name << ": the out record is returned";
    EXPECT_EQ(value.frames, row.expected.frames) << row.name;
    EXPECT_EQ(value.dropFrame, row.expected.dropFrame) << row.name;
    EXPECT_EQ(value.standard, row.expected.standard) << row.name;
  }
  // Without an out record, the result is null.
  EXPECT_EQ(ParseTimecode("01:02:03:04", nullptr), nullptr);
}

// FormatTimecode adds a bracketed rate for 25 and 24 only and uses semicolons for drop-frame,
// counting those at 30 whatever the standard. It wraps the count into a day, so 2160025 at 25
// parses back as 25.
TEST(TimecodeRecordText, FormatAndParseBack) {
  const struct {
    const char *name;
    TimecodeValue value;
    const char *text;
    int32_t framesBack;
  } rows[] = {
      {"25 carries its rate", {93079, 0, kTimecodeStandard25}, "01:02:03:04 [25]", 93079},
      {"24 carries its rate", {89356, 0, kTimecodeStandard24}, "01:02:03:04 [24]", 89356},
      {"30 has no suffix", {111694, 0, kTimecodeStandard30}, "01:02:03:04", 111694},
      {"drop-frame separators", {1800, 1, kTimecodeStandard30}, "00;01;00;02", 1800},
      {"drop-frame counts at 30 whatever the standard", {1800, 1, kTimecodeStandard25}, "00;01;00;02", 1800},
      {"a day wraps", {2160000 + 25, 0, kTimecodeStandard25}, "00:00:01:00 [25]", 25},
  };
  // An NTSC project makes the unsuffixed texts parse at 30, matching the rows formatted at 30. The
  // suffixed rows carry their own rate.
  ProjectBaseOverride ntsc(2997, 100);
  for (const auto &row : rows) {
    char text[kTimecodeTextSize];
    FormatTimecode(&row.value, text);
    EXPECT_STREQ(text, row.text) << row.name;
    TimecodeValue back{};
    ParseTimecode(text, &back);
    EXPECT_EQ(back.frames, row.framesBack) << row.name;
    EXPECT_EQ(back.dropFrame, row.value.dropFrame) << row.name;
  }
  char clock[kClockTextSize];
  const TimecodeValue drop{1800, 1, kTimecodeStandard30};
  // BinToStr writes only the clock, without a suffix.
  BinToStr(&drop, clock);
  EXPECT_STREQ(clock, "00:01:00:02");  // ':' whatever the drop flag
}

// The low bits of the format give the rate: 25 and 30 count as themselves and every other rate
// counts at 24. Reading stops at the length, at the text's end, or after 63 characters, whichever
// comes first.
TEST(TimecodeRecordText, Str2TimeReadsAtMost63Characters) {
  constexpr uint16_t kDrop30 = kTime16DropFrame | 30;
  // 55 spaces plus 14 characters make 69. The first 63 end at "00:00:01", which reads as 1 frame
  // at 30.
  const std::string padded = std::string(55, ' ') + "00:00:01:00:15";
  // "1234" with no terminator reads as 12 seconds and a frame group of 34. At 25, 34 is beside
  // another group and so becomes 0, giving 300.
  const char unterminated[4] = {'1', '2', '3', '4'};
  const struct {
    const char *name;
    const char *text;
    int32_t length;
    uint16_t format;
    int32_t frames;
  } rows[] = {
      {"25 per second", "01:00:00:00", 11, 25, 90000},
      {"30 per second", "01:00:00:00", 11, 30, 108000},
      {"other rates count at 24", "00:00:01:00", 11, 23, 24},
      {"drop-frame", "00;01;00;00", 11, kDrop30, 1800},
      {"the length limits the text", "01:00:00:00", 5, 25, 25},
      {"the text's end limits it too", "01:00", 40, 25, 25},
      {"no more than 63 characters", padded.c_str(), static_cast<int32_t>(padded.size()), 30, 1},
      {"a text without an end within its length", unterminated, 4, 25, 300},
      {"no length", "01:00", 0, 25, 0},
      {"a negative length", "01:00", -3, 25, 0},
  };
  for (const auto &row : rows) {
    EXPECT_EQ(Str2Time(row.text, row.length, row.format), row.frames) << row.name;
  }
  // A null text gives 0 frames.
  EXPECT_EQ(Str2Time(nullptr, 5, 25), 0);
}

class Time2StrTest : public timecode_test::EngineStringsTest {};

// Without any flag the hour is left out, leaving MM:SS:FF. kTime2StrHours prints two hour digits,
// and kTime2StrHourUnits one, but only when kTime2StrHours is absent. kTime2StrMark puts its
// marker bytes before the clock. Unlike FormatTimecode, drop-frame keeps colons.
TEST_F(Time2StrTest, HoursAndMarkByFlags) {
  const struct {
    const char *name;
    int32_t frames;
    uint16_t format;
    int32_t flags;
    const char *text;
  } rows[] = {
      {"without hours", 91526, 25, 0, "01:01:01"},
      {"with hours", 91526, 25, kTime2StrHours, "01:01:01:01"},
      {"with the hour units", 91526, 25, kTime2StrHourUnits, "1:01:01:01"},
      {"hours win over hour units", 91526, 25, kTime2StrHours | kTime2StrHourUnits, "01:01:01:01"},
      {"the mark", 91526, 25, kTime2StrMark, "\xC2\xBC" "01:01:01"},
      {"the mark and hours", 91526, 25, kTime2StrMark | kTime2StrHours, "\xC2\xBC" "01:01:01:01"},
      {"drop-frame keeps colons", 1800, kTime16DropFrame | 30, kTime2StrHours, "00:01:00:02"},
      {"other rates count at 24", 24, 23, kTime2StrHours, "00:00:01:00"},
  };
  for (const auto &row : rows) {
    char out[kTimecodeTextSize];
    Time2Str(row.frames, out, row.format, row.flags);
    EXPECT_STREQ(out, row.text) << row.name;
  }
}

}  // namespace
