// Relinking a file that has moved: the locate dialog, or making the file
// offline when the user gives up.
#pragma once

#include <cstdint>

#include "lumacore/media_files.h"

namespace luma::media {

// The stored offline information of a missing file ("FDAT"): its media
// information, type, timecode, reel name and the folder that held it.
#pragma pack(push, 1)
struct OfflineInfo {
  FileInfoRec info;
  FourCC fileType;
  char timecode[32];
  char reelName[32];
  char folder[256];
};
#pragma pack(pop)
static_assert(sizeof(OfflineInfo) == 791, "offline information is 791 bytes");
static_assert(offsetof(OfflineInfo, fileType) == 467 && offsetof(OfflineInfo, folder) == 535,
              "offline information fields");

enum class RelinkOutcome { relinked, offline, failed };

// Asks the user for the new place of a missing file. Relinked: the record
// names the new file (same type) and its information was read again.
// Offline: the user gave up and the record now stands in for the file.
// Failed: nothing changed, or the new file is of another type.
RelinkOutcome relinkMissingFile(int16_t fileID, bool resourceFork);

}  // namespace luma::media
