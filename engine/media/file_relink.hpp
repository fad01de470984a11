// Relinking a file that has moved: the locate dialog, or making the file
// offline when the user gives up.
#pragma once

#include <cstdint>

#include "lumacore/media_files.h"

namespace luma::media {

// The stored offline information of a missing file ("FDAT" of a project).
using OfflineInfo = OfflineInfoRec;

enum class RelinkOutcome { relinked, offline, failed };

// Asks the user for the new place of a missing file. Relinked: the record
// names the new file (same type) and its information was read again.
// Offline: the user gave up and the record now stands in for the file.
// Failed: nothing changed, or the new file is of another type.
RelinkOutcome relinkMissingFile(int16_t fileID, bool resourceFork);

}  // namespace luma::media
