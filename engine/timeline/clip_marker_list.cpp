// The unnumbered-marker list of a clip.
#include "engine/timeline/clip_marker_list.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/timeline/clip_table.hpp"
#include "engine/timeline/clip_times.hpp"

namespace luma::clips {

namespace {

// Each unnumbered marker is one int32 time. This is the item size for inserting and deleting, and
// it turns the handle's byte size into an entry count.
constexpr int16_t kEntryBytes = sizeof(int32_t);
// Marker indexes are 16-bit: 12 + the count must stay within them.
constexpr int16_t kMostUnnumbered = INT16_MAX - kClipFirstUnnumbered;

}  // namespace

std::span<int32_t> unnumberedMarkers(const ClipRecord &clip) {
  const Handle list = markerList(clip);
  // Gives an empty span when there is no handle, the handle has no block, or markcount is zero or
  // negative.
  if (list == nullptr || *list == nullptr || clip.markcount <= 0) return {};
  // The count never reaches past the handle's data.
  const auto stored = static_cast<size_t>(ScGetHandleSize(list) / kEntryBytes);
  // For example, a 12-byte handle with markcount 5 gives 3 entries.
  return {reinterpret_cast<int32_t *>(*list), std::min(stored, static_cast<size_t>(clip.markcount))};
}

bool insertUnnumbered(int32_t clipID, int32_t time) {
  ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr || clip->markcount >= kMostUnnumbered) return false;
  if (markerList(*clip) == nullptr) {
    const Handle list = ScNewHandle(0);
    if (list == nullptr) return false;
    // Fetched again because making a block may move the clip's record.
    clip = clipRecord(clipID);
    setMarkerList(*clip, list);
    clip->markcount = 0;
  }
  const std::span<int32_t> markers = unnumberedMarkers(*clip);
  // Finds the first marker not earlier than `time`, so a new time goes before equal ones. With
  // {10, 20, 30} and 20 the index is 1, which keeps a sorted list sorted.
  const auto position = std::find_if(markers.begin(), markers.end(), [time](int32_t t) { return t >= time; });
  const auto index = static_cast<int32_t>(position - markers.begin());
  const Handle list = markerList(*clip);
  InsertHandItem(index, list, kEntryBytes, &time);
  if (MemError() != noErr) return false;
  // The count rises only after the insert succeeded, and is read through a fresh lookup since the
  // handle was resized.
  ++clipRecord(clipID)->markcount;
  return true;
}

void deleteUnnumbered(int32_t clipID, int32_t position) {
  ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr || position < 0 || position >= static_cast<int32_t>(unnumberedMarkers(*clip).size())) return;
  DeleteHandItem(position, markerList(*clip), kEntryBytes);
  // When the last marker goes, the list goes too.
  if (--clip->markcount == 0) disposeUnnumbered(*clip);
}

void disposeUnnumbered(ClipRecord &clip) {
  const Handle list = markerList(clip);
  // The clip's reference and count are cleared before the block is freed.
  setMarkerList(clip, nullptr);
  clip.markcount = 0;
  if (list != nullptr) ScDisposeHandle(list);
}

void copyUnnumbered(int32_t sourceID, int32_t clipID) {
  ClipRecord *clip = clipRecord(clipID);
  const ClipRecord *source = clipRecord(sourceID);
  if (clip == nullptr || source == nullptr) return;
  // The old list is dropped first, so an empty source or a failed copy leaves the clip with no
  // list.
  disposeUnnumbered(*clip);
  const std::span<const int32_t> from = unnumberedMarkers(*source);
  if (from.empty()) return;
  Handle copy = nullptr;
  if (ScPtrToHand(from.data(), &copy, static_cast<int32_t>(from.size_bytes())) != noErr) return;
  // Fetched again after the copy allocated a block.
  source = clipRecord(sourceID);
  clip = clipRecord(clipID);
  const std::span<int32_t> to{reinterpret_cast<int32_t *>(*copy), from.size()};
  for (int32_t &time : to) time = convertTime(time, source->tdb, clip->tdb, false);
  setMarkerList(*clip, copy);
  clip->markcount = static_cast<int16_t>(to.size());
}

}  // namespace luma::clips
