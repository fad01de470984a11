// A track item in the project file: its record ("TITM") and the sections of
// what it holds, saved after it.
#pragma once

#include <cstdint>

#include "lumacore/project_file.h"

namespace luma::persist {

struct SaveLists {
  Handle clips;
  Handle files;
};

struct LoadMaps {
  Handle clips;
  Handle files;
  int32_t version;
};

// Items of one track, and the shortest text of an item (its header and a
// line per field).
inline constexpr int32_t kMaxItems = 1000000;
inline constexpr int64_t kMinItemText = 8 + 51 * 2;

OSErr saveItem(Handle stream, const TrackItem &item, const TrackRec &track, const SaveLists &lists);
// Reads the next item and appends it to the list. Items must follow each
// other in time: `end` is where the previous one ended, and becomes this
// one's end. An item whose clip was not loaded is read and left out.
OSErr loadItem(Handle stream, Handle items, int32_t &end, const TrackRec &track, const LoadMaps &maps);
// Frees an item and what it holds, and cancels its clip's subscription.
void disposeItem(Ptr item);

}  // namespace luma::persist
