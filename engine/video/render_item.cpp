/*
 * Renders one track item's picture. itemJob gathers the item's times and fetch mode, and
 * renderItem turns them into a FilteredRequest. filteredPicture fetches the source frame, passes
 * it through each enabled filter and, for straight-alpha sources, lays it onto black. It swaps two
 * pictures at each step so the final result lands in a chosen one. When the item has enabled
 * motion, the picture is made in q and MotionFrame draws it into p. GetFilteredVideo and
 * MotionVideo are C entry points onto the same path.
 */
#include "engine/video/render_item.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/video/render_fetch.hpp"
#include "engine/video/render_filters.hpp"
#include "engine/video/render_sequence.hpp"
#include "lumacore/clips.h"
#include "lumacore/keys.h"
#include "lumacore/media_files.h"
#include "lumacore/motion.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/render_contexts.h"
#include "lumacore/render_pipeline.h"
#include "lumacore/video_filters.h"

namespace luma::render {
namespace {

constexpr uint32_t kOpaqueBlack = 0x00000000;  // a fill of colour 0 is opaque
constexpr int32_t kFullOpacity = 65535;
constexpr uint8_t kStraightAlpha = 1;

// The alpha-channel key over the whole frame at full opacity: what a
// straight-alpha picture is laid onto black with.
const TrackItem &compOnBlackKey() {
  // Built once into a zeroed byte array the size of a TrackItem, with only the key type and the
  // four garbage-matte corners set.
  static const auto bytes = [] {
    std::array<uint8_t, sizeof(TrackItem)> b{};
    TrackItem *item = reinterpret_cast<TrackItem *>(b.data());
    item->keyType = kKeyAlphaChannel;
    const ItemPoint whole[4] = {{0, 0}, {117, 0}, {117, 87}, {0, 87}};
    std::memcpy(b.data() + offsetof(TrackItem, garbageMatte), whole, sizeof whole);
    return b;
  }();
  return *reinterpret_cast<const TrackItem *>(bytes.data());
}

// The enabled entries of a filter list, copied out: a filter may allocate,
// and the list's data may move meanwhile.
// A filter entry held as bytes: the packed record's handle fields lie at
// odd offsets, so it is never made as an object (its fields' constructors
// would run at misaligned addresses).
struct EntryCopy {
  int16_t index = 0;
  // alignas(8) keeps the byte copy aligned for the reinterpret_cast in entry().
  alignas(8) std::array<uint8_t, sizeof(FilterEntry)> bytes{};
  const FilterEntry *entry() const { return reinterpret_cast<const FilterEntry *>(bytes.data()); }
};

// Entries with a non-zero shy byte are skipped. index keeps each entry's place in the full list,
// so skipped entries leave gaps. Bytes too short for a whole entry at the end are ignored.
std::vector<EntryCopy> enabledFilters(Handle list) {
  std::vector<EntryCopy> out;
  if (list == nullptr || *list == nullptr) return out;
  const int32_t count = GetHandleSize(list) / static_cast<int32_t>(sizeof(FilterEntry));
  for (int32_t i = 0; i < count; ++i) {
    EntryCopy copy;
    copy.index = static_cast<int16_t>(i);
    std::memcpy(copy.bytes.data(), *list + static_cast<size_t>(i) * sizeof(FilterEntry), sizeof(FilterEntry));
    if (copy.bytes[offsetof(FilterEntry, shy)] == 0) out.push_back(copy);
  }
  return out;
}

struct FilteredRequest {
  int32_t clip = 0;
  int32_t fetchTime = 0;
  int32_t filterPart = 0;
  int32_t filterTotal = 0;
  const TDB *timeBase = nullptr;
  int32_t fieldFlags = 0;
  Handle filters = nullptr;
  int32_t renderFlags = 0;
  int32_t fetchMode = -1;
  bool compOnBlack = false;
  int32_t itemStart = 0;
};

// The source fetch lands where the steps after it (each filter, then the
// comp on black) end in q: in p when their number is odd, else in q.
int16_t filteredPicture(const FilteredRequest &r, PPix p, PPix q) {
  const auto filters = enabledFilters(r.filters);
  // Example: two filters and no comp make 2 steps, so the fetch goes into q, filter 1 draws q into
  // p and filter 2 draws p into q. With no steps, the fetch itself is the result, in q.
  const size_t steps = filters.size() + (r.compOnBlack ? 1 : 0);
  PPix current = steps % 2 == 1 ? p : q;
  PPix other = current == p ? q : p;
  fetchSource({r.clip, r.fetchTime, r.timeBase, r.fetchMode, r.renderFlags}, current, other);
  int16_t result = 0;
  for (const EntryCopy &filter : filters) {
    FilterStep step;
    step.entry = filter.entry();
    step.index = filter.index;
    step.clip = r.clip;
    step.itemStart = r.itemStart;
    step.part = r.filterPart;
    step.total = r.filterTotal;
    step.timeBase = r.timeBase;
    step.source = current;
    step.destination = other;
    step.renderFlags = r.renderFlags;
    step.field = static_cast<uint8_t>(r.fieldFlags & 1);
    step.sequenceOpen = sequenceOpen();
    // A failing filter's input is copied to its output so the chain continues. Later filters still
    // run and the result becomes 1. The fetch's own result is never returned.
    if (runFilterStep(step) != 0) {
      ppixCopy(current, other, nullptr, nullptr, 0, nullptr);
      result = 1;
    }
    std::swap(current, other);
  }
  if (r.compOnBlack) {
    // The picture is keyed at full opacity onto black in the other picture, which counts as one
    // more step above.
    ppixFillRect(other, nullptr, kOpaqueBlack);
    DoImageKey(current, other, nullptr, nullptr, kFullOpacity, &compOnBlackKey());
    std::swap(current, other);
  }
  return result;
}

int32_t clampTime(int64_t t) { return static_cast<int32_t>(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX)); }

}  // namespace

// True only for a 32-bit straight-alpha file whose item does not already key by alpha. False when
// the file info cannot be read.
bool shouldCompOnBlack(const TrackItem &item) {
  FileInfoRec info{};
  if (!GetFileInfo(ClipFile(item.clipID), &info)) return false;
  const int16_t key = item.keyType;
  return info.depth == 32 && info.alphaType == kStraightAlpha && key != kKeyAlphaChannel &&
         key != kKeyBlackAlphaMatte && key != kKeyWhiteAlphaMatte;
}

ItemJob itemJob(const TrackItem *item, int32_t time, const TDB *timeBase, int32_t renderFlags, uint8_t options) {
  ItemJob job;
  job.item = item;
  job.time = time;
  job.timeBase = timeBase;
  job.renderFlags = renderFlags;
  job.options = options;
  // Motion times are relative to the item's start, held in 64 bits, and clamped only when passed
  // to MotionFrame.
  job.motionTime = int64_t{time} - item->start;
  job.motionDuration = int64_t{item->end} - item->start;
  job.fetchMode = CalcInterp(item, time, timeBase, renderFlags);
  return job;
}

int16_t renderItem(const ItemJob &job, PPix p, PPix q) {
  const TrackItem &item = *job.item;
  const Handle motion = luma::loadField32<Handle>(&item, offsetof(TrackItem, motion));
  const bool moving = motion != nullptr && item.motionDisabled == 0;
  FilteredRequest r;
  r.clip = item.clipID;
  r.fetchTime = GetLocalFrame(job.time, job.timeBase, &item, 0);
  const int32_t in = GetClipIn(item.clipID, job.timeBase);
  // filterPart is the local time found with mode 1, minus the clip's in point, clamped to 32 bits.
  r.filterPart = clampTime(int64_t{GetLocalFrame(job.time, job.timeBase, &item, 1)} - in);
  r.filterTotal = clampTime(int64_t{item.end} - item.start);
  r.timeBase = job.timeBase;
  r.fieldFlags = (job.renderFlags & kRenderField2) != 0 ? 1 : 0;
  r.filters = (job.options & kRenderApplyFilters) != 0 ? luma::loadField32<Handle>(&item, offsetof(TrackItem, filters))
                                                       : nullptr;
  r.renderFlags = job.renderFlags;
  r.compOnBlack = shouldCompOnBlack(item);
  // A comp on black forces 32-bit depth for the fetch, the filters and the motion.
  if (r.compOnBlack) r.renderFlags = (r.renderFlags & ~kRenderDepthMask) | kRenderDepth32;
  r.fetchMode = job.fetchMode;
  r.itemStart = item.start;
  // The filtered picture lands in the scratch buffer when motion moves it
  // into p afterwards, else in p itself.
  const int16_t result = moving ? filteredPicture(r, p, q) : filteredPicture(r, q, p);
  if (moving) MotionFrame(q, p, clampTime(job.motionTime), clampTime(job.motionDuration), motion, r.renderFlags);
  return result;
}

}  // namespace luma::render

using namespace luma::render;

extern "C" {

// Returns 1 when either picture is null. Unlike renderItem, filterTotal here runs from the clip's
// in point to localEnd.
int16_t GetFilteredVideo(int32_t clip, int32_t localTime, int32_t localEnd, const TDB *timeBase, int32_t fieldFlags,
                         Handle filterList, PPix p, PPix q, const LRect *, int32_t renderFlags, int32_t fetchMode,
                         Boolean compOnBlack, int32_t itemStart) {
  if (p == nullptr || q == nullptr) return 1;
  FilteredRequest r;
  r.clip = clip;
  r.fetchTime = localTime;
  const int32_t in = GetClipIn(clip, timeBase);
  r.filterPart = clampTime(int64_t{localTime} - in);
  r.filterTotal = clampTime(int64_t{localEnd} - in);
  r.timeBase = timeBase;
  r.fieldFlags = fieldFlags;
  r.filters = filterList;
  r.renderFlags = renderFlags;
  r.fetchMode = fetchMode;
  r.compOnBlack = compOnBlack != 0;
  r.itemStart = itemStart;
  return filteredPicture(r, p, q);
}

int16_t MotionVideo(int32_t time, const TDB *timeBase, const TrackItem *item, PPix p, PPix q, uint8_t options,
                    const LRect *, int32_t renderFlags, int32_t fetchMode) {
  if (item == nullptr || p == nullptr || q == nullptr) return 1;
  ItemJob job = itemJob(item, time, timeBase, renderFlags, options);
  // The caller's fetch mode replaces the one itemJob computed with CalcInterp.
  job.fetchMode = fetchMode;
  return renderItem(job, p, q);
}

}  // extern "C"
