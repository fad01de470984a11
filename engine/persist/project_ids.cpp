// ID maps and the lists of clips and files to save.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/persist/project_sections.hpp"
#include "lumacore/clips.h"
#include "lumacore/memory.h"
#include "lumacore/video_filters.h"

using luma::persist::longsOf;
using luma::persist::pairsOf;
using luma::persist::shortsOf;

extern "C" {

int32_t LookupClip(int32_t savedID, Handle map) {
  const auto pairs = pairsOf(map);
  // Projects saved by this engine number their IDs 1, 2, ... in the order
  // they are loaded, so the pair is usually found where its number says.
  if (savedID > 0 && static_cast<size_t>(savedID) <= pairs.size() && pairs[savedID - 1].savedID == savedID) {
    return pairs[savedID - 1].newID;
  }
  for (const IDMapPair &pair : pairs) {
    if (pair.savedID == savedID) return pair.newID;
  }
  return 0;
}

OSErr AddToIDMap(Handle map, int32_t savedID, int32_t newID) {
  if (!map) return paramErr;
  const IDMapPair pair{savedID, newID};
  return PtrAndHand(&pair, map, sizeof pair) == noErr ? OSErr{noErr} : OSErr{memFullErr};
}

void AddToClipList(Handle list, int32_t clipID) {
  const auto ids = longsOf(list);
  if (list && std::ranges::find(ids, clipID) == ids.end()) PtrAndHand(&clipID, list, sizeof clipID);
}

void AddToFileList(Handle list, int16_t fileID) {
  const auto ids = shortsOf(list);
  if (list && std::ranges::find(ids, fileID) == ids.end()) PtrAndHand(&fileID, list, sizeof fileID);
}

void AddFilterFiles(Handle list, Handle filterList) {
  if (!filterList) return;
  const int32_t count = GetHandleSize(filterList) / static_cast<int32_t>(sizeof(FilterEntry));
  for (int32_t i = 0; i < count; ++i) {
    int16_t fileID = 0;
    std::memcpy(&fileID, *filterList + i * sizeof(FilterEntry) + offsetof(FilterEntry, fileID), sizeof fileID);
    AddToFileList(list, fileID);
  }
}

void ReleaseAllClips(Handle clipMap) {
  // The pairs are copied first: cancelling a clip may make blocks move.
  const auto pairs = pairsOf(clipMap);
  std::vector<int32_t> ids;
  ids.reserve(pairs.size());
  for (const IDMapPair &pair : pairs) ids.push_back(pair.newID);
  for (const int32_t id : ids) ClipCancel(id);
}

Boolean IsPlugin(FourCC fileType) {
  static constexpr std::array<FourCC, 8> kPluginTypes{
      LUMA_FOURCC('D', 'e', 'v', 'C'), LUMA_FOURCC('E', 'x', 'p', 'D'), LUMA_FOURCC('Z', 'Q', 'F', 'M'),
      LUMA_FOURCC('E', 'x', 'p', 'M'), LUMA_FOURCC('e', 'F', 'K', 'T'), LUMA_FOURCC('S', 'P', 'F', 'X'),
      LUMA_FOURCC('A', 'F', 'l', 't'), LUMA_FOURCC('V', 'F', 'l', 't')};
  return std::ranges::find(kPluginTypes, fileType) != kPluginTypes.end();
}

}  // extern "C"
