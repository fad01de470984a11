/* The media file table: every file the engine works with (movies, sounds,
   stills, still sequences, plug-in modules, offline stand-ins) is registered
   once and then named by a 16-bit fileID, 1 to 32767 (0: no file). The table
   keeps what the file's importer reported, per-file flags, and the two forks:
   the data fork that importers read and the resource fork of a plug-in
   module. Forks are counted, closed when idle and reopened on demand, so the
   number of open system files stays within the open-file budget (global slot
   239). A file that has moved is relinked by asking the user, or made
   offline. Used from the interface thread only. */
#ifndef LUMACORE_MEDIA_FILES_H
#define LUMACORE_MEDIA_FILES_H

#include "lumacore/files.h"
#include "lumacore/memory.h"
#include "lumacore/time.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- Media information (what an importer reports) ---------------------- */

/* The host's description of a medium, 467 bytes, packed little-endian. The
   importers' interface fills it; the file table keeps one per file. */
#pragma pack(push, 1)
typedef struct FileInfoRec {
  int32_t frame[4];           /* left, top, right, bottom: {0, 0, width, height} */
  TDB audio;                  /* audio duration and time base */
  TDB video;                  /* video duration and time base */
  int16_t depth;              /* bits per pixel */
  int16_t flags;              /* kMediaHasVideo, kMediaHasAudio */
  int16_t audflags;           /* 0x0100 stereo, 0x0200 16-bit, 0x1000 importer's own */
  int32_t videoSubtype;
  int32_t audioSubtype;
  uint8_t pixelAspect[8];     /* current and described packed ratios */
  uint8_t fieldType, fieldsStacked, hasPulldown, pulldownPhase, alphaType;
  int32_t matteColor;
  uint8_t alphaInverted, isVectors, drawsExternal;
  uint8_t reserved74;
  uint8_t dontObscure;
  uint8_t noDuration;         /* 1: a still-like medium of stillFrames frames; 2: endless */
  uint8_t isFramestore;
  uint8_t canAnalyzeDataRate;
  /* The importer's own video duration and base, kept when the user assumed
     another rate; scale 0: none saved. Three longs at an odd offset. */
  int32_t nativeValue, nativeScale, nativeSamp;
  int32_t stillFrames;
  char timeText1[18];         /* "NOTINITED" marks the time-information cache empty */
  char timecode[18];
  char timeText2[40];
  char timeText3[40];
  char timeText4[256];
} FileInfoRec;
#pragma pack(pop)

enum { kMediaHasVideo = 0x0001, kMediaHasAudio = 0x0002 };

/* What is kept of a file that is missing, so that it can stand in for the
   file offline (saved in project files): its media information, type,
   timecode, reel name and the folder that held it. 791 bytes, packed. */
#pragma pack(push, 1)
typedef struct OfflineInfoRec {
  FileInfoRec info;
  FourCC fileType;
  char timecode[32];
  char reelName[32];
  char folder[256];
} OfflineInfoRec;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(OfflineInfoRec) == 791 && offsetof(OfflineInfoRec, fileType) == 467 &&
                       offsetof(OfflineInfoRec, timecode) == 471 && offsetof(OfflineInfoRec, reelName) == 503 &&
                       offsetof(OfflineInfoRec, folder) == 535,
                   "offline information fields");

LUMA_STATIC_ASSERT(sizeof(FileInfoRec) == 467, "FileInfoRec is 467 bytes");
LUMA_STATIC_ASSERT(offsetof(FileInfoRec, audio) == 16 && offsetof(FileInfoRec, video) == 28, "time bases");
LUMA_STATIC_ASSERT(offsetof(FileInfoRec, depth) == 40 && offsetof(FileInfoRec, flags) == 42, "depth, flags");
LUMA_STATIC_ASSERT(offsetof(FileInfoRec, pixelAspect) == 54, "pixel aspect record at 54");
LUMA_STATIC_ASSERT(offsetof(FileInfoRec, matteColor) == 67, "matte colour at 67");
LUMA_STATIC_ASSERT(offsetof(FileInfoRec, noDuration) == 76 && offsetof(FileInfoRec, isFramestore) == 77,
                   "noDuration at 76, isFramestore at 77");
LUMA_STATIC_ASSERT(offsetof(FileInfoRec, nativeValue) == 79 && offsetof(FileInfoRec, stillFrames) == 91,
                   "native base at 79, stillFrames at 91");
LUMA_STATIC_ASSERT(offsetof(FileInfoRec, timeText1) == 95 && offsetof(FileInfoRec, timeText4) == 211,
                   "time-information cache");

/* ---- Registration and lookup ------------------------------------------- */

enum { kMaxFileID = 32767, kFileTextChars = 31 };

/* The four-character type of an offline stand-in. */
#define kOfflineFileType LUMA_FOURCC('O', 'F', 'F', 'L')

/* Creates the table (capacity 1000) in global slot 206. */
LUMA_API void InitFileQueue(void);
/* Disposes every record and the table (shutdown and tests). */
LUMA_API void KillFileQueue(void);
/* Registers a file, or returns its live registration. A zero fileType is
   found from the file's extension. 0 on failure (table full, no memory). */
LUMA_API int16_t AddFSSpec(const FSSpec *spec, FourCC fileType);
LUMA_API int16_t AddFile(const char *path, int16_t vRefNum, int32_t parID, FourCC fileType);
/* The record handle; null for fileID <= 0, above the highest ID, or free. */
LUMA_API Handle FindFile(int16_t fileID);
/* The first live, online record of that path (paths compare byte for byte). */
LUMA_API Handle FindName(const char *path, int32_t parID, int16_t vRefNum);
/* The file whose open data-fork reference is refNum; 0 if none. */
LUMA_API int16_t TranslateSCXFileToFileID(int32_t refNum);
/* An unknown ID gives an empty path. GetFSSpecPath's out holds 260 bytes. */
LUMA_API void GetFSSpec(int16_t fileID, FSSpec *out);
LUMA_API void GetFSSpecPath(int16_t fileID, char *out);
/* Moves a registration to another file; the first error, or 0. */
LUMA_API OSErr ChangeFSSpec(int16_t fileID, const FSSpec *spec, FourCC fileType);
/* The display-name override: at most 31 characters kept. GetFileText gives
   the override, or the file's title-cased name without its folder; out
   holds 260 bytes. */
LUMA_API void SetFileText(int16_t fileID, const char *text);
LUMA_API void GetFileText(int16_t fileID, char *out);

/* ---- Flags and fields (0 or nothing for an unknown ID) ------------------ */

LUMA_API Boolean GetFileContent(int16_t fileID); /* not offline */
LUMA_API Boolean GetFileUntitled(int16_t fileID);
LUMA_API void SetFileUntitled(int16_t fileID, Boolean untitled);
LUMA_API Boolean GetFileDirty(int16_t fileID);
LUMA_API void SetFileDirty(int16_t fileID, Boolean dirty);
LUMA_API Boolean GetFileIsCap(int16_t fileID);
LUMA_API void SetFileIsCap(int16_t fileID, Boolean isCap);
LUMA_API Boolean GetFileIsStill(int16_t fileID);
/* Frames of the file are cached only for a while: UnCacheFrames
   (lumacore/frame_cache.h) purges them. */
LUMA_API Boolean GetFileFramesTemporary(int16_t fileID);
LUMA_API void SetFileFramesTemporary(int16_t fileID, Boolean temporary);
/* The medium's noDuration value: 0, 1 (still-like) or 2 (endless). */
LUMA_API int16_t GetFileNoDuration(int16_t fileID);
LUMA_API Boolean FileIsInfinite(int16_t fileID); /* noDuration, or a still */
LUMA_API Boolean GetFileNotReal(int16_t fileID);
LUMA_API void SetFileNotReal(int16_t fileID, Boolean notReal);
LUMA_API Boolean GetFileDelete(int16_t fileID);
LUMA_API void SetFileDelete(int16_t fileID, Boolean deleteOnClose);
LUMA_API FourCC GetFileTypeID(int16_t fileID);
LUMA_API int32_t GetFileVersion(int16_t fileID);
LUMA_API void SetFileVersion(int16_t fileID, int32_t version);
LUMA_API Boolean GetFileIsFramestore(int16_t fileID);
/* True is kept only for an incremental name whose next name exists with
   the same type; the still flag is then cleared. */
LUMA_API void SetFileIsFramestore(int16_t fileID, Boolean isFramestore);
LUMA_API FourCC GetFileDraw(int16_t fileID);
/* The audio or video time base of the file's media information. */
LUMA_API void GetFileTimeBase(int16_t fileID, TDB *out, Boolean audio);
LUMA_API int32_t GetFileTimeFormat(int16_t fileID);
LUMA_API Boolean GetFileCanWriteTimecode(int16_t fileID);
LUMA_API Boolean GetFileCanWriteMetaData(int16_t fileID);
LUMA_API Boolean GetFileCantBatchProcess(int16_t fileID);
/* Users of the file as a whole (FileSubscribe minus FileCancel). */
LUMA_API int16_t GetFileSubscribers(int16_t fileID);
/* The media information as stored; false for an unknown ID. */
LUMA_API Boolean GetFileInfo(int16_t fileID, FileInfoRec *out);
LUMA_API Boolean SetFileInfo(int16_t fileID, const FileInfoRec *info);

/* ---- File types (the table of global slot 20) -------------------------- */

/* Type flag bits the table reads. */
enum {
  kTypeCanWriteTimecode = 0x0200,
  kTypeCanWriteMetaData = 0x0400,
  kTypeCantBatchProcess = 0x0800,
  kTypeRelinkable = 0x2000
};

LUMA_API int32_t GetTypeFlags(FourCC fileType);
LUMA_API FourCC GetDrawType(FourCC fileType);
LUMA_API FourCC GetHDLRType(FourCC fileType);

/* ---- Forks ------------------------------------------------------------- */

/* Opens or shares the data fork; the reference, 1 for an offline file, or
   -1 on failure. */
LUMA_API int32_t OpenScxFile(int16_t fileID, Boolean write);
LUMA_API void ReleaseFile(int16_t fileID);
/* Opens or shares the resource fork (permission, or -1 for read-write then
   read-only) and makes it the current resource file; -1 on failure. */
LUMA_API int32_t OpenScxRFile(int16_t fileID, int16_t permission);
LUMA_API void ReleaseRFile(int16_t fileID);
LUMA_API void CloseDataFork(Handle record);
LUMA_API void QuietDataFork(Handle record);
LUMA_API void ForceFileQuiet(int16_t fileID);
LUMA_API void CloseResourceFork(Handle record);
/* Closes forks idle for at least ticks (1/60 s); 0 closes every idle fork.
   The number of forks closed. */
LUMA_API int32_t CloseUp(uint32_t ticks);

/* ---- Lifetime ---------------------------------------------------------- */

LUMA_API void FileSubscribe(int16_t fileID);
/* At the last user the file is closed and its registration removed. */
LUMA_API void FileCancel(int16_t fileID);
LUMA_API OSErr RefreshFile(int16_t fileID, Boolean refreshWindows);
/* Asks the user to locate a missing file: true with *spec and *outType set
   to the chosen file; false when cancelled (the file may then be offline). */
LUMA_API Boolean NewFileLoc(FSSpec *spec, FourCC fileType, int16_t fileID, FourCC *outType);
/* Makes the file stand in for its missing media: type 'OFFL', opens
   succeed without reading, and info (or, when null, the file's media
   information, type and folder) is kept as its offline information and
   becomes its media information. False for an unknown ID or without memory. */
LUMA_API Boolean MakeFileOffline(int16_t fileID, const OfflineInfoRec *info);
/* The stored offline information; false when the file has none. */
LUMA_API Boolean GetFileOfflineInfo(int16_t fileID, OfflineInfoRec *out);
/* Dialog 1250: let the user assume another frame rate for a clip's file.
   The dialog's result (1 OK, 2 cancelled). */
LUMA_API int16_t DoInterpretFootage(int32_t clipID);

/* ---- Bad files and the match table ------------------------------------- */

/* True when fileID is in the bad-file list of global slot 60. */
LUMA_API Boolean FileIsBad(int16_t fileID);
/* Adds a plug-in file to a match table (null: the table of global slot 361)
   under its normalised match name. */
LUMA_API void AddToMatchTable(int16_t fileID, Handle table);
LUMA_API int16_t MatchName(const char *name);
/* Copies the first name of fileID into out (32 bytes) and returns its length
   plus one; with no entry for fileID, out becomes empty and the result is 0. */
LUMA_API int16_t MatchFileID(int16_t fileID, char *out);

LUMA_EXTERN_C_END

#endif
