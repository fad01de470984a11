/*
 * Fetches one source frame of a clip into a picture and reworks it according to a packed fetch
 * mode, whose top byte is a rate and whose low 24 bits are a mode number. fetchSource maps the
 * mode to a Processing kind and holds the clip's speed at 100 % for modes that work on whole
 * source frames. It then calls fetchClipFrame once or twice, using `spare` for the second frame or
 * as the unreworked input. fetchClipFrame wraps the target picture in a world for the media fetch
 * and disposes of it before returning.
 */
#include "engine/video/render_fetch.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/timeline/clip_table.hpp"
#include "engine/video/render_lines.hpp"
#include "lumacore/media_fetch.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/render_contexts.h"

namespace luma::render {
namespace {

// Mode numbers not listed in processingOf, such as -1 and 5, fall to Plain, a fetch with no
// rework.
enum class Processing { Plain, KeepField1, KeepField2, SwapPairs, Interlace, Flicker, HeldBlend, Held };

Processing processingOf(int32_t mode) {
  switch (mode) {
    case 0: return Processing::KeepField1;
    case 1: return Processing::KeepField2;
    case 2: return Processing::SwapPairs;
    case 3:
    case 4: return Processing::Interlace;
    case 6:
    case 7: return Processing::Flicker;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: return Processing::HeldBlend;
    case 13: return Processing::Held;
    default: return Processing::Plain;
  }
}

// Modes that work on whole source frames take the clip at 100 %.
bool atFullSpeed(int32_t mode) { return mode == 3 || mode == 4 || (mode >= 8 && mode <= 13); }

// The clip's speed held at 100 % for the scope, and put back after.
class FullSpeed {
 public:
  // With `active` false no record is looked up, so neither constructor nor destructor touches a
  // clip. Copying is deleted so the saved rate is put back once.
  FullSpeed(int32_t clip, bool active) : record_(active ? clips::clipRecord(clip) : nullptr) {
    if (record_ != nullptr) {
      saved_ = record_->rate;
      record_->rate = 100.0f;
    }
  }
  ~FullSpeed() {
    if (record_ != nullptr) record_->rate = saved_;
  }
  FullSpeed(const FullSpeed &) = delete;
  FullSpeed &operator=(const FullSpeed &) = delete;

 private:
  ClipRecord *record_;
  float saved_ = 100.0f;
};

// One frame of the fetch: the item's rate byte, when set, makes frames of
// scale / rate ticks; otherwise the time base's frame length.
int64_t frameLength(const SourceFetch &r) {
  // Example: scale 30 and rate 15 give frames of 2 ticks. Rate 60 against scale 30 gives a
  // quotient of 0, so samp is used instead. The result is never below 1, which the modulo and
  // divisions in fetchSource depend on.
  const uint32_t rate = static_cast<uint32_t>(r.mode) >> 24;
  if (r.timeBase == nullptr) return 1;
  if (rate != 0 && r.timeBase->scale / static_cast<int32_t>(rate) > 0) return r.timeBase->scale / rate;
  return r.timeBase->samp > 0 ? r.timeBase->samp : 1;
}

int32_t clampTime(int64_t t) { return static_cast<int32_t>(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX)); }

}  // namespace

// Only the depth bits of the render flags are passed on, with the cache flag added. Without a
// world the picture is filled with 0 and kFetchNoWorld is returned.
int16_t fetchClipFrame(int32_t clip, int32_t clipTime, int32_t renderFlags, PPix into) {
  LRect bounds{};
  ppixGetBounds(into, &bounds);
  const PWorld world = RegPWorldBits(into, 0);
  if (world == 0) {
    ppixFillRect(into, nullptr, 0);
    return kFetchNoWorld;
  }
  const auto flags = static_cast<int16_t>((renderFlags & kFetchDepthMask) | kFetchUseCache);
  const int16_t result = GetClipVideo(clipTime, clip, world, &bounds, flags);
  pwDispose(world);
  return result;
}

int16_t fetchSource(const SourceFetch &r, PPix into, PPix spare) {
  const int32_t mode = r.mode == -1 ? -1 : (r.mode & 0x00FFFFFF);
  const Processing processing = processingOf(mode);
  // The guard lives until fetchSource returns, so every fetch in the switch, including a second
  // frame, sees the clip at 100 %.
  const FullSpeed fullSpeed(r.clip, atFullSpeed(mode));
  const int64_t m = frameLength(r);
  const int64_t t = r.clipTime;
  switch (processing) {
    case Processing::Plain:
      return fetchClipFrame(r.clip, r.clipTime, r.renderFlags, into);
    case Processing::KeepField1:
    case Processing::KeepField2: {
      const int16_t result = fetchClipFrame(r.clip, r.clipTime, r.renderFlags, into);
      const video::PixView view = video::pixView(into);
      rebuildField(view, areaOf(view, nullptr), processing == Processing::KeepField1 ? 1 : 2);
      return result;
    }
    case Processing::SwapPairs: {
      const int16_t result = fetchClipFrame(r.clip, r.clipTime, r.renderFlags, into);
      swapLinePairs(video::pixView(into));
      return result;
    }
    case Processing::Interlace: {
      const int16_t result = fetchClipFrame(r.clip, r.clipTime, r.renderFlags, into);
      // The later frame is one and a half frames on: with m 4 and t 100 it is fetched at 106, into
      // spare.
      fetchClipFrame(r.clip, clampTime(t + m + m / 2), r.renderFlags, spare);
      const video::PixView view = video::pixView(into);
      // Stored lines 1, 3, 5 ... come from the later frame; for mode 3 of an
      // even height lines 2, 4, 6 ..., so the top line stays the first frame's.
      interlaceStoredLines(view, video::pixView(spare), mode == 3 && view.height % 2 == 0 ? 2 : 1);
      return result;
    }
    case Processing::Flicker: {
      const int16_t result = fetchClipFrame(r.clip, r.clipTime, r.renderFlags, spare);
      removeFlicker(video::pixView(spare), video::pixView(into));
      return result;
    }
    case Processing::HeldBlend:
    case Processing::Held: {
      // below stays non-negative for negative times: t 7 and m 3 give below 1 and held 6, while t
      // -2 and m 3 give below 1 and held -3.
      const int64_t below = t % m < 0 ? t % m + m : t % m;
      const int64_t held = t - below;
      const int16_t result = fetchClipFrame(r.clip, clampTime(held), r.renderFlags, into);
      if (processing == Processing::Held) return result;
      // Modes 11 and 12 rebuild field 1 or field 2 of both frames before the blend; modes 8 to 10
      // keep both fields.
      const int32_t keep = mode == 11 ? 1 : mode == 12 ? 2 : 0;
      if (keep != 0) rebuildField(video::pixView(into), areaOf(video::pixView(into), nullptr), keep);
      // below is less than m, so the fraction runs from 0 to 254; for example, below 1 of m 3
      // gives 85.
      const auto fraction = static_cast<int32_t>(below * 255 / m);
      // A fraction of 0 would blend nothing of the next frame in.
      if (fraction == 0) return result;
      fetchClipFrame(r.clip, clampTime(held + m), r.renderFlags, spare);
      if (keep != 0) rebuildField(video::pixView(spare), areaOf(video::pixView(spare), nullptr), keep);
      ppixCopy(spare, into, nullptr, nullptr, kCopyBlend | fraction, nullptr);
      return result;
    }
  }
  return 0;
}

}  // namespace luma::render
