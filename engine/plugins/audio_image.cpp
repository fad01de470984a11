// DrawAudioImage: a clip's waveform drawn from peak seconds.
#include <algorithm>
#include <array>
#include <optional>

#include "engine/plugins/media_fetch_pixels.hpp"
#include "engine/plugins/media_fetch_scratch.hpp"
#include "engine/plugins/media_fetch_seams.hpp"
#include "engine/video/ppix_fill.hpp"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/media_fetch.h"

namespace luma::fetch {
namespace {

constexpr int16_t kLinkedColor = 53, kClipColor = 27, kBackgroundColor = 28;
constexpr uint32_t kBlack = 0x00000000;
constexpr int32_t kFullScale = 128;

// The lines from the middle a peak value reaches, `half` for full scale
// (127 up, -128 down): the value's centre, (v + 1/2) / 128 of the half,
// rounded to the nearest line.
int32_t reach(int32_t value, int32_t half) {
  const int32_t scaled = (2 * value + 1) * half + kFullScale;
  return scaled >= 0 ? scaled / (2 * kFullScale) : -((-scaled + 2 * kFullScale - 1) / (2 * kFullScale));
}

// The peak seconds of a clip, fetched once each as the columns reach them.
class PeakSeconds {
 public:
  PeakSeconds(int32_t clipID, int16_t flags) : clipID_(clipID), flags_(flags) {}

  // The pair of a unit as signed values {lowest, highest}.
  std::array<int8_t, 2> pair(int64_t unit) {
    const int64_t second = unit >= 0 ? unit / kFetchPeakPairsPerSecond : -1;
    if (second != loaded_) load(second);
    const auto at = static_cast<size_t>(unit - second * kFetchPeakPairsPerSecond) * 2;
    return {static_cast<int8_t>(peaks_[at]), static_cast<int8_t>(peaks_[at + 1])};
  }
  int16_t result() const { return result_; }

 private:
  void load(int64_t second) {
    loaded_ = second;
    // Before the clip's start, and past what 32 bits count, there is silence.
    if (second < 0 || second > INT32_MAX) {
      peaks_.fill(0);
      return;
    }
    const int16_t result =
        GetClipAudioSec(static_cast<int32_t>(second), clipID_, peaks_.data(), flags_, kFetchPeakRate);
    if (result_ == 0) result_ = result;
  }

  int32_t clipID_;
  int16_t flags_;
  int64_t loaded_ = INT64_MIN;
  int16_t result_ = 0;
  std::array<uint8_t, kFetchPeakRate> peaks_{};
};

void drawWaveform(const DrawTarget &target, int32_t clipID, int64_t firstUnit, int64_t unitCount, PeakSeconds &peaks) {
  const int32_t width = target.width(), height = target.height();
  const uint32_t background = GetAGlobal(kSlotPrefBlkA) != 0 ? kBlack : standardColor(kBackgroundColor);
  const uint32_t line = video::pixelWord(standardColor(GetClipLink(clipID) != 0 ? kLinkedColor : kClipColor), 0xFF);
  ppixFillRect(target.pix, &target.area, background);
  const video::PixView view = video::pixView(target.pix);
  // Lines above the middle line for peaks above the centre, below it for
  // those below.
  const int32_t middle = height / 2, up = middle, down = height - 1 - middle;
  for (int32_t x = 0; x < width; ++x) {
    const int64_t first = firstUnit + x * unitCount / width;
    const int64_t end = std::max(first + 1, firstUnit + (x + 1) * unitCount / width);
    int32_t lowest = kFullScale, highest = -kFullScale;
    for (int64_t unit = first; unit < end; ++unit) {
      const auto [low, high] = peaks.pair(unit);
      lowest = std::min<int32_t>(lowest, low);
      highest = std::max<int32_t>(highest, high);
    }
    // Larger values higher up; y counts from the top.
    const int32_t top = std::clamp(middle - reach(highest, up), 0, height - 1);
    const int32_t bottom = std::clamp(middle - reach(lowest, down), 0, height - 1);
    const int32_t column = target.area.left + x;
    if (column < 0 || column >= view.width) continue;
    for (int32_t y = std::max(top, -target.area.top); y <= bottom && target.area.top + y < view.height; ++y) {
      view.line32(target.area.top + y)[column] = line;
    }
  }
}

}  // namespace
}  // namespace luma::fetch

using namespace luma::fetch;

extern "C" {

LUMA_API int16_t DrawAudioImage(int32_t clipID, PWorld world, const LRect *rect, int32_t firstUnit, int32_t unitCount,
                                int16_t flags) {
  if (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top || unitCount <= 0) {
    return kFetchNothingToDraw;
  }
  Destination destination;
  if (!destinationOf(world, *rect, destination)) return kFetchNoWorld;
  PeakSeconds peaks(clipID, static_cast<int16_t>(kFetchAudioPeaks | kFetchAudioUseCache | (flags & kFetchAudioPeakCurve)));
  if (destination.pixelWorld()) {
    drawWaveform(destination.local, clipID, firstUnit, unitCount, peaks);
    return peaks.result();
  }
  const ScratchPicture picture(destination.local.width(), destination.local.height());
  if (!picture) return kFetchNoWorld;
  const DrawTarget drawn{picture.world(), picture.pix(), {0, 0, destination.local.width(), destination.local.height()}};
  drawWaveform(drawn, clipID, firstUnit, unitCount, peaks);
  showInDestination(drawn, destination);
  return peaks.result();
}

}  // extern "C"
