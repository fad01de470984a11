// Timecode words: binary-coded decimal fields packed in 32 bits, read from
// text and turned into frame counts and back.
#include <array>
#include <string_view>

#include "engine/time/bcd.hpp"
#include "engine/time/frame_counts.hpp"
#include "engine/time/text_fields.hpp"
#include "lumacore/timecode.h"

namespace {

using luma::timecode::FrameCounts;
using luma::timecode::frameCounts;
using luma::timecode::isStandard30;

// Each field of the word: its tens at one shift, its units at another.
struct BcdField {
  int tensShift;
  uint32_t tensMask;
  int unitsShift;
};
constexpr BcdField kHours{2, 0x3, 4};
constexpr BcdField kMinutes{9, 0x7, 12};
constexpr BcdField kSeconds{17, 0x7, 20};
constexpr BcdField kFrames{26, 0x3, 28};
constexpr uint32_t kUnitsMask = 0xF;
constexpr int kDropShift = 25;

// The field's value; a corrupt units nibble above 9 still counts as its value.
constexpr int32_t fieldOf(TimecodeBCD word, BcdField field) {
  return static_cast<int32_t>((word >> field.tensShift & field.tensMask) * 10 + (word >> field.unitsShift & kUnitsMask));
}

// value must fit the field: at most 39 for hours and frames, 79 otherwise.
constexpr TimecodeBCD packField(int32_t value, BcdField field) {
  const auto v = static_cast<uint32_t>(value);
  return (v / 10) << field.tensShift | (v % 10) << field.unitsShift;
}

struct Clock {
  int32_t hours = 0, minutes = 0, seconds = 0, frames = 0;
};

constexpr TimecodeBCD packClock(const Clock &clock) {
  return packField(clock.hours, kHours) | packField(clock.minutes, kMinutes) | packField(clock.seconds, kSeconds) |
         packField(clock.frames, kFrames);
}

constexpr bool isGroupSeparator(char c) { return c == ';' || c == ':' || c == '.' || c == ','; }

// Up to four groups of at most two digits read from the right end: frames,
// seconds, minutes, hours. A separator where a digit is expected ends a
// group early; after a complete group one separator is taken; a third digit
// in a row starts the next group; any other character ends the reading.
std::array<int32_t, 4> readGroups(std::string_view text) {
  std::array<int32_t, 4> groups{};
  size_t end = text.size();
  for (int32_t &group : groups) {
    int digits = 0;
    while (end > 0) {
      const char c = text[end - 1];
      if (luma::timecode::isDigit(c)) {
        if (digits == 2) break;
        group += (c - '0') * (digits == 0 ? 1 : 10);
        ++digits;
        --end;
      } else if (isGroupSeparator(c)) {
        --end;
        break;
      } else {
        return groups;
      }
    }
    if (end == 0) break;
  }
  return groups;
}

}  // namespace

namespace luma::timecode {

TimecodeBCD bcdOfText(std::string_view text, int32_t standard) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const auto groups = readGroups(text);
  Clock clock{groups[3], groups[2], groups[1], groups[0]};
  const int32_t rate = frameCounts(standard, false).perSecond;
  if (clock.frames >= rate) {
    // A bare frame count carries into seconds ("45" at 30 is 1 second 15
    // frames); beside other fields it is out of range.
    if (clock.hours == 0 && clock.minutes == 0 && clock.seconds == 0) {
      clock.seconds = clock.frames / rate;
      clock.frames %= rate;
    } else {
      clock.frames = 0;
    }
  }
  if (clock.seconds >= 60) clock.seconds = 0;
  if (clock.minutes >= 60) clock.minutes = 0;
  if (clock.hours > 23) clock.hours = 0;
  return packClock(clock);
}

}  // namespace luma::timecode

extern "C" {

LUMA_API void StrToBcd(const char *text, TimecodeBCD *word, int32_t standard) {
  if (word == nullptr) return;
  *word = text != nullptr ? luma::timecode::bcdOfText(text, standard) : 0;
}

LUMA_API void BinToBcd(const TimecodeValue *value, TimecodeBCD *word, Boolean noDropAdjust) {
  if (value == nullptr || word == nullptr) return;
  const bool drop = value->dropFrame != 0;
  const FrameCounts &counts = frameCounts(value->standard, drop);

  // Into one day, whatever the count: every field then fits its bits.
  int32_t rest = value->frames % counts.perDay;
  if (rest < 0) rest += counts.perDay;

  Clock clock;
  clock.hours = rest / counts.perHour;
  rest %= counts.perHour;
  const int32_t tens = rest / counts.perTenMinutes;
  rest %= counts.perTenMinutes;
  int32_t minute = rest / counts.perMinute;
  rest %= counts.perMinute;
  // Drop-frame minutes after the first of each ten start at label 02; a
  // remainder of 0 or 1 there is the end of the previous minute (the first
  // minute holds 1800 frames), unless the caller wants the dropped labels.
  if (drop && (minute == 10 || (minute > 0 && rest < 2 && !noDropAdjust))) {
    --minute;
    rest += counts.perMinute;
  }
  clock.minutes = 10 * tens + minute;
  clock.seconds = rest / counts.perSecond;
  clock.frames = rest % counts.perSecond;

  *word = (*word & kTimecodeBCDKeptBits) | packClock(clock) | (drop ? kTimecodeBCDDropFrame : 0);
}

LUMA_API void BcdToStr(TimecodeBCD word, char *out) {
  if (out == nullptr) return;
  luma::timecode::FixedText<kClockTextSize> text;
  const std::array<BcdField, 4> fields{kHours, kMinutes, kSeconds, kFrames};
  for (const BcdField &field : fields) {
    if (text.size() > 0) text.append(':');
    text.appendDigits(static_cast<uint64_t>(fieldOf(word, field)), 2);
  }
  text.copyTo(out);
}

LUMA_API void BcdToBin(TimecodeBCD word, TimecodeValue *out, int32_t standard) {
  if (out == nullptr) return;
  // Drop-frame exists at 30 frames per second only.
  const bool drop = isStandard30(standard) && (word >> kDropShift & 1) != 0;
  const FrameCounts &counts = frameCounts(standard, drop);
  const int32_t minuteUnits = static_cast<int32_t>(word >> kMinutes.unitsShift & kUnitsMask);
  const int32_t seconds = fieldOf(word, kSeconds);
  int32_t frames = fieldOf(word, kFrames);
  // The dropped labels 00 and 01 mean the minute's first frame, label 02.
  if (drop && minuteUnits != 0 && seconds == 0 && frames < 2) frames = 2;
  const int32_t minuteTens = static_cast<int32_t>(word >> kMinutes.tensShift & kMinutes.tensMask);
  out->frames = fieldOf(word, kHours) * counts.perHour + minuteTens * counts.perTenMinutes +
                minuteUnits * counts.perMinute + seconds * counts.perSecond + frames;
  out->dropFrame = drop ? 1 : 0;
  out->standard = static_cast<uint8_t>(standard);
}

}  // extern "C"
