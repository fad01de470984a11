// Timecode records as "HH:MM:SS:FF" text, with the drop-frame separators and
// the rate suffix of the timecode fields of the interface.
#include "engine/time/timecode_strings.hpp"

#include "engine/time/bcd.hpp"
#include "engine/time/frame_counts.hpp"
#include "engine/time/text_fields.hpp"
#include "engine/time/timecode_seams.hpp"

namespace luma::timecode {
namespace {

// The standard of a frame rate: 24 and 25 have their own, any other is 30.
constexpr int32_t standardOfRate(int32_t rate) {
  return rate == 24 ? kTimecodeStandard24 : rate == 25 ? kTimecodeStandard25 : kTimecodeStandard30;
}

}  // namespace

TimecodeValue binOfText(std::string_view text, bool drop, int32_t standard) {
  TimecodeBCD word = bcdOfText(text, standard);
  if (drop) word |= kTimecodeBCDDropFrame;
  TimecodeValue value;
  BcdToBin(word, &value, standard);
  return value;
}

}  // namespace luma::timecode

extern "C" {

LUMA_API void StrToBin(const char *text, TimecodeValue *out, Boolean drop, int32_t standard) {
  if (out == nullptr) return;
  *out = luma::timecode::binOfText(text != nullptr ? text : "", drop != 0, standard);
}

LUMA_API void BinToStr(const TimecodeValue *value, char *out) {
  if (value == nullptr || out == nullptr) return;
  TimecodeBCD word = 0;
  BinToBcd(value, &word, false);
  BcdToStr(word, out);
}

LUMA_API TimecodeValue *ParseTimecode(const char *text, TimecodeValue *out) {
  using namespace luma::timecode;
  if (out == nullptr) return nullptr;
  const std::string_view view(text != nullptr ? text : "");
  // The timecode ends at the first space; ';' before it means drop-frame.
  // A rate in brackets anywhere after the first character sets the
  // standard; without one the project's rate does.
  const size_t space = view.find(' ');
  const std::string_view clock = view.substr(0, space);
  const bool drop = clock.find(';') != std::string_view::npos;
  int32_t standard = standardOfRate(projectScale());
  const size_t open = view.find('[', 1);
  if (open != std::string_view::npos && view.find(']') != std::string_view::npos) {
    standard = standardOfRate(leadingInt(view.substr(open + 1)));
  }
  *out = binOfText(clock, drop, standard);
  return out;
}

LUMA_API void FormatTimecode(const TimecodeValue *value, char *out) {
  using namespace luma::timecode;
  if (value == nullptr || out == nullptr) return;
  char clock[kClockTextSize];
  BinToStr(value, clock);
  const bool drop = value->dropFrame != 0;
  FixedText<kTimecodeTextSize> text;
  for (const char c : std::string_view(clock)) text.append(drop && c == ':' ? ';' : c);
  if (!drop && !isStandard30(value->standard)) {
    text.append(" [");
    text.appendDigits(static_cast<uint64_t>(frameCounts(value->standard, false).perSecond));
    text.append(']');
  }
  text.copyTo(out);
}

}  // extern "C"
