// Pixel aspect rule texts (the user's "Interpretation Rules.txt"): any bytes
// are read as rules, and every rule read is checked against what the lists
// rely on: a positive numerator, a description without quotes and within its
// bound, and a packed ratio whose halves are set and within 0.1 ... 10.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/video/pixel_aspect_ratio.hpp"
#include "engine/video/pixel_aspect_rule_text.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void checkRule(const luma::aspect::RuleLine &line) {
  require(line.numerator > 0 && !(line.denominator < 0));
  if (line.description) {
    const std::string &text = *line.description;
    require(!text.empty() && text.size() <= luma::aspect::kMaxDescriptionChars);
    require(text.find('"') == std::string::npos && text.find('\0') == std::string::npos);
  }
  const uint32_t packed = luma::aspect::packRatio(line.numerator, line.denominator);
  const uint32_t n = luma::aspect::numeratorOf(packed), d = luma::aspect::denominatorOf(packed);
  require(n != 0 && d != 0);
  const double shape = static_cast<double>(n) / d;
  require(shape >= 0.0999 && shape <= 10.0001);
  // Widths of the line's own sizes scale both ways without fault.
  ScPixelWidthUnscale(packed, ScPixelWidthScale(packed, line.width));
  ScPixelWidthScale(packed, line.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  luma::aspect::parseRuleText(std::span(reinterpret_cast<const char *>(data), size), checkRule);
  return 0;
}
