// Display text of a time: frames, feet and frames, or SMPTE timecode.
#include <optional>

#include "engine/time/frame_counts.hpp"
#include "engine/time/text_fields.hpp"
#include "engine/time/time_format.hpp"
#include "engine/time/timecode_text.hpp"
#include "lumacore/timecode.h"

namespace luma::timecode {
namespace {

using Text = FixedText<kTimecodeTextSize>;

constexpr bool isNtscProject(ProjectBase project) { return project.scale == 2997 && project.sampleSize == 100; }

// A tick of an NTSC base (1/100 frame) as the frame it falls in, the halves
// rounded away from zero.
constexpr int64_t ntscFrame(int64_t ticks) { return (ticks >= 0 ? ticks + 50 : ticks - 50) / 100; }

// Ticks of an audio base as project frames; none without a project scale.
std::optional<int64_t> projectFrames(int64_t ticks, int64_t scale, ProjectBase project) {
  if (project.scale == 0) return std::nullopt;
  return mulDiv(ticks, project.scale, scale) / (project.sampleSize != 0 ? project.sampleSize : 1);
}

// Project frames as frames at rate per second. NTSC frames are labelled at
// 30 per second, like the timecode of NTSC video.
int64_t framesAtRate(int64_t frames, int32_t rate, ProjectBase project) {
  if (isNtscProject(project)) return mulDiv(frames, rate, 30);
  const int64_t perFrame = project.sampleSize != 0 ? project.sampleSize : 1;
  return mulDiv(frames, rate * perFrame, project.scale);
}

constexpr uint64_t magnitudeOf(int64_t count) { return count < 0 ? 0 - static_cast<uint64_t>(count) : count; }

// count frames as feet "+" frames, the frames in two digits at least.
void appendFeet(Text &text, int64_t count, int32_t perFoot) {
  if (count < 0) text.append('-');
  const uint64_t frames = magnitudeOf(count);
  text.appendDigits(frames / perFoot);
  text.append('+');
  text.appendDigits(frames % perFoot, 2);
}

// Frames take as many digits as the largest frame number of the rate.
constexpr int frameDigits(int32_t rate) { return rate > 10000 ? 5 : rate > 1000 ? 4 : rate > 100 ? 3 : 2; }

// n frames at rate per second as [H][H:]MM:SS:FF, the hours wrapping at 24.
// Drop-frame counts are shown by their labels.
void appendClock(Text &text, int64_t n, int32_t rate, int32_t format, bool drop) {
  const char separator = drop ? ';' : ':';
  if (n < 0) text.append('-');
  uint64_t m = magnitudeOf(n);
  if (drop) m = static_cast<uint64_t>(dropLabelOf(static_cast<int64_t>(m)));
  const uint64_t perSecond = static_cast<uint64_t>(rate);
  if ((format & kTimeFormatSecondsOnly) == 0) {
    const uint64_t hours = m / (3600 * perSecond) % 24;
    if (format & kTimeFormatHourTens) text.appendDigits(hours / 10);
    if (format & kTimeFormatHourUnits) {
      text.appendDigits(hours % 10);
      text.append(separator);
    }
    text.appendDigits(m / (60 * perSecond) % 60, 2);
    text.append(separator);
  }
  text.appendDigits(m / perSecond % 60, 2);
  text.append(separator);
  text.appendDigits(m % perSecond, frameDigits(rate));
}

constexpr bool isStrippable(char c) { return c == ' ' || c == '0' || c == ':' || c == ';'; }

// Removes leading zeros, spaces and separators, keeping the last character.
void stripLeading(Text &text) {
  size_t count = 0;
  while (count + 1 < text.size() && isStrippable(text.view()[count])) ++count;
  text.removePrefix(count);
}

// Composes the text of a time; false when it has no display.
bool composeTime(Text &text, int32_t value, const TDB &timeBase, int32_t format, ProjectBase project) {
  const int32_t kind = formatKind(format);
  const bool timecode = kind == kTimeFormatNonDrop || kind == kTimeFormatDropFrame;
  if (timeBase.scale == 0 || !(timecode || kind == kTimeFormatFrames || kind == kTimeFormatFeetFrames)) {
    return false;
  }
  const int32_t rate = countingRate(format);
  int64_t ticks = value, scale = timeBase.scale, samp = timeBase.samp != 0 ? timeBase.samp : 1;
  if (isNtscBase(timeBase)) {
    ticks = ntscFrame(ticks);
    scale = 30;
    samp = 1;
  }
  const bool audio = isAudioBase(scale, samp);

  if (kind == kTimeFormatFrames) {
    text.appendNumber(ticks / samp);
    return true;
  }
  if (kind == kTimeFormatFeetFrames) {
    const std::optional<int64_t> count = audio ? projectFrames(ticks, scale, project) : ticks / samp;
    if (!count) return false;
    appendFeet(text, *count, rate);
    return true;
  }
  int64_t frames = ticks;
  if (rate != scale) {
    if (audio) {
      const std::optional<int64_t> inProject = projectFrames(ticks, scale, project);
      if (!inProject) return false;
      frames = framesAtRate(*inProject, rate, project);
    } else {
      frames = mulDiv(ticks, rate, scale);
    }
  }
  // Drop-frame labelling exists at 30 per second only; other rates count
  // every frame, as their text is read back.
  appendClock(text, frames, rate, format, kind == kTimeFormatDropFrame && rate == 30);
  if (format & kTimeFormatStrip) stripLeading(text);
  return true;
}

}  // namespace

void formatTime(int32_t value, const TDB &timeBase, int32_t format, ProjectBase project, char *out) {
  Text text;
  if (!composeTime(text, value, timeBase, format, project)) {
    text = Text{};
    text.append("----");
  }
  text.copyTo(out);
}

}  // namespace luma::timecode
