/*
 * Builds and queries the two process-wide pixel aspect lists: size rules that map a frame size to
 * a ratio that is not square, and descriptions that pair user text with a packed ratio. Rule texts
 * are parsed line by line, and each accepted line goes through addRuleLine, which may add a
 * description, a rule or both. Lookups scan in order and return the first match, so the order in
 * which texts are added decides which entry wins. clear empties both lists before a rebuild.
 */
#include "engine/video/pixel_aspect_lists.hpp"

#include <algorithm>

#include "engine/video/pixel_aspect_ratio.hpp"

namespace luma::aspect {

const std::string_view kFallbackRuleText =
    "0,0=1/1/\"Square Pixels (1.0)\"\n"
    "0,0=648/720/\"D1/DV NTSC (0.9)\"\n"
    "0,0=768/720/\"D1/DV PAL (1.067)\"\n";

const std::string_view kSizeRuleText =
    "720,486=648/720\n"
    "720,480=648/720\n"
    "720,576=768/720\n";

AspectLists &aspectLists() {
  // A function-local static, built on first call; the setup and lookup code share this one
  // instance through the returned reference.
  static AspectLists lists;
  return lists;
}

void AspectLists::clear() {
  rules_.clear();
  descriptions_.clear();
}

void AspectLists::addRuleText(std::span<const char> text) {
  parseRuleText(text, [this](const RuleLine &line) { addRuleLine(line); });
}

void AspectLists::addRuleLine(const RuleLine &line) {
  const uint32_t ratio = packRatio(line.numerator, line.denominator);
  if (line.description) {
    std::string text = *line.description;
    if (text.find('(') == std::string::npos) {
      char number[kPixelAspectStrBytes];
      formatRatio(ratio, 0, number);
      text += std::string(" (") + number + ")";
    }
    addDescription(std::move(text), ratio);
  }
  // Keeping only the first rule for a size lets earlier texts override later ones. A square rule
  // is dropped because a size with no rule already resolves to square.
  if (ratio != kSquare && !ruleFor(line.width, line.height))
    rules_.push_back({line.width, line.height, static_cast<int32_t>(numeratorOf(ratio)),
                      static_cast<int32_t>(denominatorOf(ratio))});
}

void AspectLists::addDescription(std::string text, uint32_t ratio) {
  descriptions_.push_back({std::move(text), ratio});
}

const SizeRule *AspectLists::ruleFor(int64_t width, int64_t height) const {
  const auto found =
      std::find_if(rules_.begin(), rules_.end(), [&](const SizeRule &r) { return r.width == width && r.height == height; });
  return found == rules_.end() ? nullptr : &*found;
}

const Description *AspectLists::describe(uint32_t ratio) const {
  const auto found = std::find_if(descriptions_.begin(), descriptions_.end(),
                                  [&](const Description &d) { return equivalentRatios(d.ratio, ratio); });
  return found == descriptions_.end() ? nullptr : &*found;
}

}  // namespace luma::aspect
