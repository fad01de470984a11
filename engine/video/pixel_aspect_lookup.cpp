// A file's pixel aspect record from the rules, and the description of a
// ratio.
#include <algorithm>
#include <cstring>

#include "engine/video/pixel_aspect_lists.hpp"
#include "engine/video/pixel_aspect_ratio.hpp"
#include "lumacore/pixel_aspect.h"

using namespace luma::aspect;

extern "C" {

LUMA_API int16_t ScInitPixelAspectRec(PixelAspectRec *record, const FileInfoRec *info, uint32_t numerator,
                                      uint32_t denominator) {
  if (record) *record = PixelAspectRec{};
  // The size rules are consulted only when the caller gave no full ratio. A frame of {0,0,720,480}
  // gives 720 by 480, which finds the built-in rule 648/720.
  if ((numerator == 0 || denominator == 0) && info) {
    // Widening to 64 bits before subtracting keeps extreme coordinates from overflowing.
    const int64_t width = static_cast<int64_t>(info->frame[2]) - info->frame[0];
    const int64_t height = static_cast<int64_t>(info->frame[3]) - info->frame[1];
    if (const SizeRule *rule = aspectLists().ruleFor(width, height)) {
      numerator = static_cast<uint32_t>(rule->numerator);
      denominator = static_cast<uint32_t>(rule->denominator);
    }
  }
  const uint32_t ratio = numerator != 0 && denominator != 0 ? packRatio(numerator, denominator) : kSquare;
  // Both fields start equal, so ScGetPixelAspectRatioForFile reports 0 until the current ratio is
  // changed.
  if (record) *record = PixelAspectRec{ratio, ratio};
  return 0;
}

LUMA_API uint32_t ScGetPixelAspectRatioForFile(const PixelAspectRec *record) {
  // A result of 0 means there is no record or the ratio is still the one it was described with.
  if (!record || record->current == record->described) return 0;
  return record->current;
}

LUMA_API int16_t ScGetPixelAspectRatioDesc(uint32_t ratio, uint32_t fallback, char *text, int32_t length) {
  const uint32_t resolved = resolveRatio(ratio, fallback);
  // This result is 1 for a resolved ratio that is not square, and it is returned even when no text
  // is wanted.
  const int16_t notSquare = ScGetPixelAspectRatio(resolved, 0, nullptr, nullptr);
  if (!text || length <= 0) return notSquare;
  char number[kPixelAspectStrBytes];
  const char *source = number;
  if (const Description *description = aspectLists().describe(resolved))
    source = description->text.c_str();
  else
    formatRatio(resolved, 0, number);
  // At most length-1 bytes are copied, leaving room for the terminator; a length of 1 yields an
  // empty string.
  const size_t copied = std::min(std::strlen(source), static_cast<size_t>(length) - 1);
  std::memcpy(text, source, copied);
  text[copied] = '\0';
  return notSquare;
}

}  // extern "C"
