// The record the media file table keeps for each fileID, and typed access
// to it for the engine's other modules (clips, pixel aspect, importers).
#pragma once

#include <cstdint>
#include <type_traits>

#include "lumacore/media_files.h"

namespace luma::media {

// Data-fork states.
enum class ForkState : int16_t { closed = 0, quiet = 1, open = 2 };

// One relocatable block per file, cleared at creation. The block never
// changes size, so a pointer to it stays valid while the file is registered
// and no handle is disposed. Its fields keep their widths and order; the
// record is not stored as bytes, so its fields keep their natural alignment
// (the 32-bit handle fields must be aligned).
struct FileRecord {
  int16_t fileID;
  FSSpec spec;
  ForkState dataState;
  int16_t subscribers;
  int32_t dataRef;      // -1 closed, 1 for an offline file
  int16_t dataUsers;
  uint32_t dataReleaseTick;
  int32_t resRef;       // -1 closed; else the module id of the open fork
  int16_t resUsers;
  uint32_t resReleaseTick;
  FileInfoRec info;
  int16_t infoExtraShort;  // stored with the information, returned with it
  uint8_t infoExtraByte;
  FourCC fileType;
  FourCC drawType;
  uint8_t isStill;
  uint8_t importerOpens;
  uint8_t untitled;
  uint8_t offline;
  int16_t hasOfflineInfo;
  int16_t deleteOnClose;
  int16_t drawsOnscreen;
  int16_t notReal;
  int16_t dirty;
  int16_t isCap;
  int16_t framesTemporary;  // its cached frames go at UnCacheFrames
  Handle32 privateData;
  uint8_t importerScratch[16];
  char text[32];
  Handle32 offlineInfo;
  int32_t fileVersion;
  // The importer's preferences for the file: kind 0 none, 1 the inline
  // bytes, 2 the handle (lumacore/importer_host.h).
  int16_t prefsKind;
  uint8_t prefsInline[16];
  Handle32 prefsHandle;
  uint8_t synthetic;         // the importer generates the media; cleared once it made a file
  uint8_t creatorInstalled;  // a program that edits the file is configured
  int64_t creatorCheckDate;  // the file's modification date when that was found
};

static_assert(std::is_trivially_copyable_v<FileRecord>, "records move with the memory manager");
static_assert(offsetof(FileRecord, spec) == 2, "spec follows the ID");

// The saved original video base of the information (scale 0: none).
inline TDB originalBase(const FileInfoRec &info) { return TDB{info.nativeValue, info.nativeScale, info.nativeSamp}; }
inline void setOriginalBase(FileInfoRec &info, TDB base) {
  info.nativeValue = base.value;
  info.nativeScale = base.scale;
  info.nativeSamp = base.samp;
}

// Disposes the handle of a record's field and clears the field.
inline void disposeField(Handle32 &field) {
  DisposeHandle(field);
  field = nullptr;
}

// The live record of fileID, or null (same rule as FindFile).
FileRecord *fileRecord(int16_t fileID);
// The record behind a handle returned by FindFile; null for a null handle.
inline FileRecord *recordOf(Handle h) {
  return h != nullptr && *h != nullptr ? reinterpret_cast<FileRecord *>(*h) : nullptr;
}

}  // namespace luma::media
