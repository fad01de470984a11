// Timeline markers: "MRKT" with their count, then "TMLM" with each marker's
// two longs and four string lists, one value per line.
#include <string>
#include <vector>

#include "engine/persist/project_descriptors.hpp"
#include "engine/persist/project_sections.hpp"
#include "lumacore/memory.h"

using namespace luma::persist;

namespace {

// One marker's field codes, repeated once per marker by markersType; a list of 3 markers is
// described by 18 codes.
constexpr const char *kMarkerFields = "LLMMMM";
constexpr int32_t kFieldsPerMarker = 6;
// The shortest text of a marker: two one-digit longs and four null lists
// ("-1"), each on a line.
constexpr int64_t kMinMarkerText = 2 * 3 + 4 * 4;

// Concatenates count copies of kMarkerFields, so count 2 gives "LLMMMMLLMMMM"; the reserve sizes
// the string for all of them at once.
std::string markersType(int32_t count) {
  std::string type;
  type.reserve(static_cast<size_t>(count) * kFieldsPerMarker);
  for (int32_t i = 0; i < count; ++i) type += kMarkerFields;
  return type;
}

// A 4-byte size for each field of every marker, then a 0 entry: count 2 gives twelve 4s followed
// by 0.
std::vector<int32_t> markersSizes(int32_t count) {
  std::vector<int32_t> sizes(static_cast<size_t>(count) * kFieldsPerMarker, 4);
  sizes.push_back(0);
  return sizes;
}

// Frees the four string-list Handles of each marker, which lie 4 bytes apart from
// offsetof(TimelineMarker, texts); marker 1's third list is at sizeof(TimelineMarker) +
// offsetof(texts) + 8.
void disposeTexts(Handle markers, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t t = 0; t < 4; ++t) {
      DisposeHandle(loadField32<Handle>(*markers, i * sizeof(TimelineMarker) + offsetof(TimelineMarker, texts) + 4 * t));
    }
  }
}

}  // namespace

extern "C" {

OSErr SaveTimeLineMarkers(Handle stream, int32_t count, Handle markers) {
  // Counts whole markers in the block; a null block holds 0, so any positive count with no block
  // is a parameter error.
  const int32_t held = markers ? GetHandleSize(markers) / static_cast<int32_t>(sizeof(TimelineMarker)) : 0;
  if (count < 0 || count > held) return paramErr;
  // The count section is written even for 0, so a loader finds it and stops before looking for the
  // marker section.
  if (const OSErr error = WriteMarkerCount(stream, kTimelineMarkerCountTag, count)) return error;
  if (count == 0) return noErr;
  const std::vector<int32_t> sizes = markersSizes(count);
  // The block stays locked while WriteStruct reads through its dereferenced master pointer.
  HLock(markers);
  const OSErr error = WriteStruct(stream, kTimelineMarkersTag, markersType(count).c_str(), "", sizes.data(), *markers);
  HUnlock(markers);
  return error;
}

OSErr LoadTimeLineMarkers(Handle stream, int32_t *count, Handle *markers) {
  if (!count || !markers) return paramErr;
  *count = 0;
  *markers = nullptr;
  // A project without markers is not an error: the outputs stay 0 and null.
  if (!SearchType(stream, kTimelineMarkerCountTag)) return noErr;
  int32_t read = 0;
  if (const OSErr error = ReadMarkerCount(stream, kTimelineMarkerCountTag, &read)) return error;
  if (read == 0) return noErr;
  // The count is checked before a block is made for it; a failing count is reported as a short
  // count section.
  if (!countFits(stream, read, kMinMarkerText, kProjMaxMarkers)) {
    return sectionFailed(kTimelineMarkerCountTag, kPackShortSection);
  }
  const int32_t bytes = read * static_cast<int32_t>(sizeof(TimelineMarker));
  // Cleared so that lists not yet read are null Handles when a failed read disposes the block.
  Handle list = NewHandleClear(bytes);
  if (!list) return sectionFailed(kTimelineMarkersTag, memFullErr);
  const std::vector<int32_t> sizes = markersSizes(read);
  HLock(list);
  const OSErr error = readNextSection(stream, kTimelineMarkersTag, markersType(read).c_str(), sizes.data(), *list, bytes);
  HUnlock(list);
  if (error != noErr) {
    // The lists read before the failure are freed with the block.
    DisposeTimeLineMarkers(list);
    return error;
  }
  *count = read;
  *markers = list;
  return noErr;
}

void DisposeTimeLineMarkers(Handle markers) {
  if (!markers) return;
  // The number of markers comes from the block's size, not from a stored count.
  disposeTexts(markers, GetHandleSize(markers) / static_cast<int32_t>(sizeof(TimelineMarker)));
  DisposeHandle(markers);
}

}  // extern "C"
