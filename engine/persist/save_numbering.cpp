// The index of a write stream's save lists.
#include "engine/persist/save_numbering.hpp"

#include <cstring>
#include <new>
#include <unordered_map>

#include "lumacore/memory.h"

namespace luma::persist {

// Holds one index per save list. numbering() creates it on the first lookup and disposeNumbering
// frees it.
struct SaveNumbering {
  struct List {
    std::unordered_map<int32_t, int32_t> positions;
    // How many leading entries of the list are already in positions. The next lookup reads from
    // here on.
    int32_t indexed = 0;
  };
  List clips;
  List files;
};

namespace {

// Takes in the entries added since the last lookup (all of them again when
// the list became shorter) and gives the ID's position.
template <typename ID>
int32_t positionIn(Handle list, SaveNumbering::List &index, ID id) {
  // Only whole entries count, so a trailing partial entry is ignored.
  const int32_t count = GetHandleSize(list) / static_cast<int32_t>(sizeof(ID));
  // A list shorter than what was indexed means the old positions may be stale, so the index is
  // cleared and rebuilt. For example, with 5 indexed and 3 now listed, all 3 are read again.
  if (count < index.indexed) index = {};
  for (; index.indexed < count; ++index.indexed) {
    ID entry = 0;
    std::memcpy(&entry, *list + index.indexed * sizeof(ID), sizeof entry);
    // emplace keeps the first insert, so an ID listed twice keeps its earliest position. Positions
    // start at 1 because 0 means not listed.
    index.positions.emplace(entry, index.indexed + 1);
  }
  const auto found = index.positions.find(id);
  return found == index.positions.end() ? 0 : found->second;
}

SaveNumbering *numbering(StreamState &state) {
  // With nothrow, a failed allocation leaves numbering null, and the callers then answer 0.
  if (!state.numbering) state.numbering = new (std::nothrow) SaveNumbering;
  return state.numbering;
}

}  // namespace

int32_t savedClipID(Handle stream, int32_t clipID) {
  StreamState *state = streamState(stream);
  if (!state || !state->saveClips) return clipID;
  SaveNumbering *index = numbering(*state);
  // When the stream has lists, ID 0 gives 0, and a missing index also gives 0 rather than the ID.
  if (clipID == 0 || !index) return 0;
  return positionIn<int32_t>(state->saveClips, index->clips, clipID);
}

int16_t savedFileID(Handle stream, int16_t fileID) {
  StreamState *state = streamState(stream);
  if (!state || !state->saveFiles) return fileID;
  SaveNumbering *index = numbering(*state);
  if (fileID == 0 || !index) return 0;
  return static_cast<int16_t>(positionIn<int16_t>(state->saveFiles, index->files, fileID));
}

void disposeNumbering(StreamState &state) {
  // Deleting null does nothing, so a stream that never looked anything up closes fine. The reset
  // lets a later lookup build a fresh index.
  delete state.numbering;
  state.numbering = nullptr;
}

}  // namespace luma::persist
