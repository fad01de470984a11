// The choice of a pixel aspect ratio by the user: the list control helpers
// and the dialog that reinterprets a clip's file.
#include <new>
#include <string>
#include <vector>

#include "engine/video/pixel_aspect_clips.hpp"
#include "engine/video/pixel_aspect_lists.hpp"
#include "engine/video/pixel_aspect_ratio.hpp"
#include "engine/video/pixel_aspect_seams.hpp"
#include "lumacore/pixel_aspect.h"
#include "platform/dialogs.hpp"

namespace luma::aspect {
namespace {

RatioListControls *gListControls = nullptr;

constexpr int16_t kAspectDialog = 7900;
constexpr int16_t kOkItem = 1, kListItem = 3, kLabelItem = 4;

// A current ratio that no description matches gets its number as a
// description, so that the list can show it.
void describeCurrent(uint32_t current) {
  AspectLists &lists = aspectLists();
  if (current == 0 || lists.describe(current)) return;
  char number[kPixelAspectStrBytes];
  formatRatio(current, 0, number);
  lists.addDescription(number, current);
}

// One choice per description: the first and every one equivalent to the
// current ratio selected.
std::vector<RatioChoice> choicesFor(uint32_t current) {
  std::vector<RatioChoice> choices;
  for (const Description &d : aspectLists().descriptions())
    choices.push_back({d.text, d.ratio, choices.empty() || (current != 0 && equivalentRatios(d.ratio, current))});
  return choices;
}

// A drop-down shows one selection: the last of those marked.
int32_t shownChoice(const std::vector<RatioChoice> &choices) {
  int32_t shown = 0;
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i].selected) shown = static_cast<int32_t>(i);
  return shown;
}

}  // namespace

void setRatioListControls(RatioListControls *controls) { gListControls = controls; }

}  // namespace luma::aspect

using namespace luma::aspect;

extern "C" {

LUMA_API int32_t ScPARUIInitList(WindowRef dialog, int16_t item, uint32_t current) {
  try {
    describeCurrent(current);
    const std::vector<RatioChoice> choices = choicesFor(current);
    if (!gListControls || !gListControls->fill(dialog, item, choices, choices.size() > 1)) return 0;
    return static_cast<int32_t>(choices.size());
  } catch (const std::bad_alloc &) {
    return 0;
  }
}

LUMA_API uint32_t ScPARUIPARFromItem(WindowRef listControl) {
  if (!gListControls) return 0;
  return gListControls->selectedRatio(listControl).value_or(0);
}

LUMA_API int16_t AskPixelAspectRatio(int32_t clipID) {
  const auto aspect = clipFileAspect(clipID);
  if (!aspect) return 0;
  const uint32_t current = aspect->current;
  try {
    describeCurrent(current);
    const std::vector<RatioChoice> choices = choicesFor(current);
    const int32_t shown = shownChoice(choices);
    std::string entries;
    for (const RatioChoice &c : choices) entries += (entries.empty() ? "" : "\n") + c.text;
    platform::DialogRequest request{kAspectDialog,
                                    "Pixel Aspect Ratio",
                                    {{kLabelItem, "Pi&xel Aspect Ratio:", 0, true},
                                     {kListItem, entries, shown, choices.size() > 1}}};
    const platform::DialogResult answer = platform::dialogs().runDialog(request);
    const platform::DialogItem *list = answer.find(kListItem);
    if (answer.result == kOkItem && list && list->value >= 0 && static_cast<size_t>(list->value) < choices.size())
      SetPixelAspectRatio(clipID, choices[static_cast<size_t>(list->value)].ratio);
    return answer.result;
  } catch (const std::bad_alloc &) {
    return 0;
  }
}

}  // extern "C"
