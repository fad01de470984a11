// The IDs a write stream saves: positions in the save lists the caller
// gave (SetProjBufSaveLists), found through an index kept with the stream.
// The lists only grow while the stream is open, so the index takes in the
// new entries at each lookup.
#pragma once

#include <cstdint>

#include "engine/persist/proj_stream.hpp"

namespace luma::persist {

// The position of the ID in the list (from 1), 0 when it is not listed,
// or the ID itself when the stream has no list.
int32_t savedClipID(Handle stream, int32_t clipID);
int16_t savedFileID(Handle stream, int16_t fileID);
// Frees the index (the stream is closing).
void disposeNumbering(StreamState &state);

}  // namespace luma::persist
