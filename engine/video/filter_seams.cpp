/*
 * Holds one process-wide set of seam functions that other hosts install, and sends each call to
 * its seam, or to a fallback when that member is null.
 */
#include "engine/video/filter_seams.hpp"

#include "lumacore/audio_filters.h"
#include "lumacore/globals.h"
#include "lumacore/memory.h"

namespace luma::filters {
namespace {

constexpr int16_t kFailed = 1;

// Every member starts null, so the defaults hold until setFilterSeams is called; it is a plain
// global with no locking.
FilterSeams gSeams;

}  // namespace

FilterSeams setFilterSeams(const FilterSeams &seams) {
  const FilterSeams previous = gSeams;
  gSeams = seams;
  return previous;
}

int16_t callAudioFilter(xFilterProc entry, int16_t selector, Handle record) {
  if (gSeams.audioFilter != nullptr) return gSeams.audioFilter(entry, selector, record);
  // A handle too small for an AudioFilterRecord fails with 1 before anything is written; otherwise
  // the utility record from the global slot is stored in it first.
  if (GetHandleSize(record) < static_cast<int32_t>(sizeof(AudioFilterRecord))) return kFailed;
  reinterpret_cast<AudioFilterRecord *>(*record)->utilities =
      reinterpret_cast<const UtilityRecord *>(GetAGlobal(kSlotUtilityRecord));
  return entry(selector, record);
}

int16_t callCompositingFilter(int16_t module, int16_t selector, Handle record, FilterEntry *entry) {
  return gSeams.compositingFilter != nullptr ? gSeams.compositingFilter(module, selector, record, entry) : kFailed;
}

bool drawClipPicture(const GetVideoContext &context, int32_t time, PPix buffer) {
  return gSeams.clipPicture != nullptr && gSeams.clipPicture(context, time, buffer);
}

}  // namespace luma::filters
