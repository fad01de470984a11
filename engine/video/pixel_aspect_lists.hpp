// The pixel aspect rule list (frame size -> ratio) and description list
// (text and ratio of each choice offered to the user), built at start-up
// from rule texts. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/video/pixel_aspect_rule_text.hpp"

namespace luma::aspect {

struct SizeRule {
  int32_t width;
  int32_t height;
  int32_t numerator;
  int32_t denominator;
};

struct Description {
  std::string text;
  uint32_t ratio;
};

class AspectLists {
 public:
  void clear();
  // Reads every rule line of the text into the lists.
  void addRuleText(std::span<const char> text);
  // A description is added as given when it holds '(', else with the
  // ratio's number in parentheses; a rule only for a ratio that is not
  // square, and only for a size that has none yet.
  void addRuleLine(const RuleLine &line);
  void addDescription(std::string text, uint32_t ratio);

  // The first rule for that frame size, or null.
  const SizeRule *ruleFor(int64_t width, int64_t height) const;
  // The first description whose ratio is equivalent, or null.
  const Description *describe(uint32_t ratio) const;
  const std::vector<Description> &descriptions() const { return descriptions_; }
  const std::vector<SizeRule> &rules() const { return rules_; }

 private:
  std::vector<SizeRule> rules_;
  std::vector<Description> descriptions_;
};

AspectLists &aspectLists();

// The built-in texts: the choices used when the engine's resource offers
// none, and the sizes every installation knows.
extern const std::string_view kFallbackRuleText;
extern const std::string_view kSizeRuleText;

}  // namespace luma::aspect
