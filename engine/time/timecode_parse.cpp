// Reading typed times: frames, feet and frames, or SMPTE timecode. Text
// comes from the user, so nothing here reads beyond the view it is given.
#include <array>

#include "engine/time/frame_counts.hpp"
#include "engine/time/text_fields.hpp"
#include "engine/time/time_format.hpp"
#include "engine/time/timecode_text.hpp"
#include "lumacore/timecode.h"

namespace luma::timecode {
namespace {

constexpr TDB kNtscBase{0, 2997, 100};

constexpr bool isFieldSeparator(char c) { return c == '+' || c == ',' || c == '.' || c == ':' || c == ';'; }

// The text split at separators into at most maxFields fields (up to 4);
// the last field keeps any further separators, and its number ends at the
// first character that is not a digit.
struct Fields {
  std::array<std::string_view, 4> items;
  size_t count = 0;
};

Fields splitFields(std::string_view text, size_t maxFields) {
  Fields fields;
  size_t start = 0;
  for (size_t i = 0; i < text.size() && fields.count + 1 < maxFields; ++i) {
    if (isFieldSeparator(text[i])) {
      fields.items[fields.count++] = text.substr(start, i - start);
      start = i + 1;
    }
  }
  fields.items[fields.count++] = text.substr(start);
  return fields;
}

// Fields read from the right: the rightmost counts 1, the next rate, the
// next 60 × rate and the next 3600 × rate. Each field is at most 2^31 and
// the rate at most 65535, so the sum fits easily.
int64_t weightedCount(const Fields &fields, int32_t rate) {
  const std::array<int64_t, 4> weights{1, rate, 60 * int64_t{rate}, 3600 * int64_t{rate}};
  int64_t count = 0;
  for (size_t i = 0; i < fields.count; ++i) {
    count += leadingInt(fields.items[fields.count - 1 - i]) * weights[i];
  }
  return count;
}

// Timecode text as a frame count at rate per second. Digits without any
// separator are packed HHMMSSFF when the rate has two-digit frames.
int64_t clockCount(std::string_view text, int32_t rate) {
  const Fields fields = splitFields(text, 4);
  if (fields.count == 1 && rate <= 100) {
    const int64_t packed = leadingInt(text);
    const int64_t seconds = packed / 100 % 100 + 60 * (packed / 10000 % 100) + 3600 * (packed / 1000000);
    return rate * seconds + packed % 100;
  }
  return weightedCount(fields, rate);
}

// Project frames as ticks of an audio base: the tick nearest zero that is
// shown as that frame. The display truncates toward zero, so this rounds
// away from it.
int64_t projectFrameTicks(int64_t frames, int64_t scale, ProjectBase project) {
  if (project.scale == 0) return 0;
  const int64_t perFrame = project.sampleSize != 0 ? project.sampleSize : 1;
  return mulDiv(mulDiv(frames, perFrame, 1), scale, project.scale, Rounding::AwayFromZero);
}

}  // namespace

ParsedTime parseTime(std::string_view text, int32_t format, const TDB &timeBase, ProjectBase project) {
  const int32_t rate = countingRate(format);
  int32_t kind = formatKind(format);
  if (kind == kTimeFormatDropFrame && rate != 30) kind = kTimeFormatNonDrop;

  // A leading '-' makes the whole time negative, as the display shows it;
  // the fields themselves are read as magnitudes.
  size_t start = 0;
  while (start < text.size() && isCSpace(text[start])) ++start;
  const bool negative = start < text.size() && text[start] == '-';
  text.remove_prefix(start + (negative ? 1 : 0));
  const auto withSign = [negative](int64_t count) { return negative ? -count : count; };

  const int64_t samp = timeBase.samp != 0 ? timeBase.samp : 1;
  switch (kind) {
    case kTimeFormatFrames:
      return {withSign(leadingInt(text) * samp), timeBase};
    case kTimeFormatFeetFrames: {
      const int64_t count = weightedCount(splitFields(text, 2), rate);
      const bool audio = timeBase.scale != 0 && isAudioBase(timeBase.scale, samp);
      return {withSign(audio ? projectFrameTicks(count, timeBase.scale, project) : mulDiv(count, samp, 1)),
              timeBase};
    }
    case kTimeFormatNonDrop: {
      const int64_t count = withSign(clockCount(text, rate));
      // 29.97 non-drop is counted at 30 and kept in hundredths of a frame.
      if (rateField(format) == 2997) return {count * 100, kNtscBase};
      return {count, TDB{0, rate, 1}};
    }
    case kTimeFormatDropFrame:
      return {withSign(frameOfDropLabel(clockCount(text, 30))) * 100, kNtscBase};
    default:
      return {0, timeBase};
  }
}

}  // namespace luma::timecode
