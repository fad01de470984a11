/* The project file: a project saved as one text file of sections in the
   form of the packing descriptors ("lumacore/packing.h"), file type 'PROJ'.
   The engine gives one writer and one reader for each kind of content; the
   caller (the project window, or the project API of "lumacore/project_api.h")
   opens a stream, calls them in an order that writes the project list, the
   clips, the files and the specs before the readers that need their ID maps,
   and passes the file's version to the readers.

   Loading never reuses a saved ID: every fileID and clipID read is mapped to
   a new one through an ID map (a Handle of IDMapPair), and every reference
   is translated through the maps. A missing media file is searched for in
   the search folders, relinked by the user (LocateFile), skipped, or made
   offline with the information saved for it.

   Every count and size read from a file is checked against the bytes that
   remain and against a cap before anything is allocated; a damaged section
   is refused with its status, and ProjGetSectionError names it.

   Sections and their records:
     "HEAD"            ProjHeader
     "PJLN", "PRJL"    the project list: a count, then one ProjListEntry each
     "CLIP", "CLPA"    ClipRecord ("lumacore/clips.h"), then the aspect colours
     "CLPG"            ClipGainRec, for clips whose gain is not 100 %
     "CLPT"            ClipTitleRec, for clips with a title
     "CLPD", "MRKC", "CLPM"  a clip's unnumbered markers
     "MRKT", "TMLM"    timeline markers (TimelineMarker)
     "FILE", "MNAM" or "FNAM", "IFTG", "SCID", "FDAT"  one media file
                       (FDAT: OfflineInfoRec, "lumacore/media_files.h")
     "FTRM"            TrimFileRec
     "PTYP" ... "PCPI" the project settings (WriteGlobalProjectSettings)
     "PFC0", "PFP0"    window preference records
     "WPRJ" ... "WSTA" window positions (WindowLoc)
   The timeline's own sections ("TLHD" and those after it) are written by
   SaveTimeline; their format is in docs/project-timeline-format.md.

   Used from the main thread only. */
#ifndef LUMACORE_PROJECT_FILE_H
#define LUMACORE_PROJECT_FILE_H

#include "lumacore/clips.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/regions.h"
#include "lumacore/tracks.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- Versions and constants -------------------------------------------- */

enum {
  kProjVersion = 7,           /* written by this engine */
  kProjFirstNewVersion = 7,   /* older files use the older clip, file, list and item layouts */
  kProjFileType = LUMA_FOURCC('P', 'R', 'O', 'J'),
  kProjSignature = LUMA_FOURCC('S', 'C', 'P', 'J'),
  kProjPlatform = LUMA_FOURCC('L', 'X', '6', '4'),
  kProjBadPath = -37          /* a saved path longer than a path may be */
};

/* Caps on what a file may ask for, beyond the bytes it holds. */
enum {
  kProjMaxListEntries = 100000,   /* project-list entries of one list */
  kProjMaxListDepth = 64,         /* nested folders */
  kProjMaxMarkers = 1000000,      /* markers of one clip or timeline */
  kProjMaxKeyframes = 100000      /* keyframes of one filter */
};

/* ---- Records ------------------------------------------------------------- */

#pragma pack(push, 1)
typedef struct ProjHeader {
  FourCC signature;  /* kProjSignature */
  int32_t version;   /* kProjVersion */
  int32_t dirOffset; /* carried for the project window */
  FourCC platform;   /* kProjPlatform */
} ProjHeader;

/* A media file as saved ("FILE"). */
typedef struct SaveFileRec {
  int16_t fileID;        /* the ID when saved */
  uint8_t param[16];     /* the importer's preferences when they fit here */
  FourCC filetype;
  char vname;            /* carried */
  char fname;            /* carried */
  uint8_t isFramestore;
  int32_t prefLength;    /* the size of the importer's preferences */
  int32_t mediaType;     /* the file's media flags (kMediaHasVideo, kMediaHasAudio) */
  Handle32 prefHandle;   /* preferences above 16 bytes */
  char title[32];        /* the display-name override */
  int32_t pixelAspect;   /* packed ratio; not in files before version 7 */
} SaveFileRec;

typedef struct TrimFileRec {
  int16_t fileID;
  int32_t trimIn;
} TrimFileRec;

/* The video time base in use and the one the importer reported ("IFTG"). */
typedef struct FileInterpRec {
  int32_t interpValue, interpScale, interpSampleSize;
  int32_t origValue, origScale, origSampleSize;
} FileInterpRec;

typedef struct ClipAspectRec {
  int32_t clipID;
  int32_t aspectcolor;
} ClipAspectRec;

typedef struct ClipTitleRec {
  int32_t ID;
  char title[kClipTitleBytes];
} ClipTitleRec;

typedef struct ClipGainRec {
  int32_t clipID;
  int32_t gainPercent;
} ClipGainRec;

/* A timeline marker: two longs and four string lists (Handles of
   zero-separated strings), kept for the timeline window. */
typedef struct TimelineMarker {
  int32_t time;
  int32_t number;
  Handle32 texts[4];
} TimelineMarker;

/* An entry of the project list. type: kProjEntryClip (ID is the clipID),
   kProjEntryFile (fileID), kProjEntryFolder or kProjEntryLibrary, whose
   entries are the ProjListEntry records of foldItems. Text and list Handles
   belong to the entry. */
typedef struct ProjListEntry {
  int32_t ver;
  int32_t ID;
  int16_t type;
  int16_t left;
  int16_t rt;
  Handle32 desc;        /* string list */
  uint8_t sel;
  uint8_t foldFormat;
  LPoint loc;
  Handle32 foldItems;   /* folders: the nested entries */
  int32_t foldOwn;      /* not saved */
  Handle32 foldName;    /* text */
  LRect foldPos;
  char comment[256];
  char label1[256];
  char label2[256];
  char label3[256];
  LRect box[16];
  int16_t order[16];
  int16_t sortmode;
  int16_t prevsort;
  int32_t spare;
  int32_t fileID;
  int16_t expanded;
  char filePath[256];
} ProjListEntry;

/* Window position ("WPRJ" ...): relative to the main window's client area,
   without the frame; visible 255 for a minimised window. */
typedef struct WindowLoc {
  int16_t left, top, width, height;
  uint8_t visible;
  uint8_t filler;
} WindowLoc;

/* A saved window position and the kind of window it belongs to. */
typedef struct WindowPosition {
  FourCC kind;
  WindowLoc loc;
} WindowPosition;

/* The section directory of a composing window: a long, the count, then
   count entries; the block's size gives the room. */
typedef struct SectionDirEntry {
  FourCC tag;
  int32_t ID;
  int32_t position;
  int32_t value;
  uint8_t reserved[16];  /* left alone */
} SectionDirEntry;

typedef struct SectionDirHeader {
  int32_t reserved;
  int32_t count;
} SectionDirHeader;

typedef struct IDMapPair {
  int32_t savedID;
  int32_t newID;
} IDMapPair;
#pragma pack(pop)

enum {
  kProjEntryClip = 2,
  kProjEntryFolder = 3,
  kProjEntryLibrary = 4,
  kProjEntryFile = 5
};

/* Window preference records of the composition ('COMP', "PFC0") and the
   project ('PROJ', "PFP0") windows, as bytes: the windows own their
   layouts; the engine knows their descriptors. */
enum { kCompPrefBytes = 344, kProjPrefBytes = 1384 };

LUMA_STATIC_ASSERT(sizeof(ProjHeader) == 16 && offsetof(ProjHeader, version) == 4 &&
                       offsetof(ProjHeader, dirOffset) == 8 && offsetof(ProjHeader, platform) == 12,
                   "project header");
LUMA_STATIC_ASSERT(sizeof(SaveFileRec) == 73 && offsetof(SaveFileRec, param) == 2 &&
                       offsetof(SaveFileRec, filetype) == 18 && offsetof(SaveFileRec, isFramestore) == 24 &&
                       offsetof(SaveFileRec, prefLength) == 25 && offsetof(SaveFileRec, mediaType) == 29 &&
                       offsetof(SaveFileRec, prefHandle) == 33 && offsetof(SaveFileRec, title) == 37 &&
                       offsetof(SaveFileRec, pixelAspect) == 69,
                   "saved file record");
LUMA_STATIC_ASSERT(sizeof(TrimFileRec) == 6 && offsetof(TrimFileRec, trimIn) == 2, "trim record");
LUMA_STATIC_ASSERT(sizeof(FileInterpRec) == 24 && offsetof(FileInterpRec, origValue) == 12, "interpretation");
LUMA_STATIC_ASSERT(sizeof(ClipAspectRec) == 8 && sizeof(ClipTitleRec) == 36 && sizeof(ClipGainRec) == 8,
                   "clip section records");
LUMA_STATIC_ASSERT(sizeof(TimelineMarker) == 24 && offsetof(TimelineMarker, texts) == 8, "timeline marker");
LUMA_STATIC_ASSERT(offsetof(ProjListEntry, ID) == 4 && offsetof(ProjListEntry, type) == 8 &&
                       offsetof(ProjListEntry, desc) == 14 && offsetof(ProjListEntry, sel) == 18 &&
                       offsetof(ProjListEntry, loc) == 20 && offsetof(ProjListEntry, foldItems) == 28 &&
                       offsetof(ProjListEntry, foldOwn) == 32 && offsetof(ProjListEntry, foldName) == 36 &&
                       offsetof(ProjListEntry, foldPos) == 40 && offsetof(ProjListEntry, comment) == 56 &&
                       offsetof(ProjListEntry, box) == 1080 && offsetof(ProjListEntry, order) == 1336 &&
                       offsetof(ProjListEntry, sortmode) == 1368 && offsetof(ProjListEntry, spare) == 1372 &&
                       offsetof(ProjListEntry, fileID) == 1376 && offsetof(ProjListEntry, expanded) == 1380 &&
                       offsetof(ProjListEntry, filePath) == 1382 && sizeof(ProjListEntry) == 1638,
                   "project list entry");
LUMA_STATIC_ASSERT(sizeof(WindowLoc) == 10 && offsetof(WindowLoc, visible) == 8, "window position");
LUMA_STATIC_ASSERT(sizeof(WindowPosition) == 14 && offsetof(WindowPosition, loc) == 4, "window position entry");
LUMA_STATIC_ASSERT(sizeof(SectionDirEntry) == 32 && offsetof(SectionDirEntry, position) == 8 &&
                       offsetof(SectionDirEntry, value) == 12 && sizeof(SectionDirHeader) == 8,
                   "section directory");
LUMA_STATIC_ASSERT(sizeof(IDMapPair) == 8, "ID map pair");

/* ---- ID maps and the lists of what to save -------------------------------- */

/* The new ID of a saved one, or 0 when the map has none. */
LUMA_API int32_t LookupClip(int32_t savedID, Handle map);
/* Appends {saved, new} to a map: 0 or -108. */
LUMA_API OSErr AddToIDMap(Handle map, int32_t savedID, int32_t newID);
/* Appends the ID (long / short) unless present. */
LUMA_API void AddToClipList(Handle list, int32_t clipID);
LUMA_API void AddToFileList(Handle list, int16_t fileID);
/* Adds the plug-in fileID of each entry of a filter list (62-byte entries). */
LUMA_API void AddFilterFiles(Handle list, Handle filterList);
/* ClipCancel of the new ID of every pair. */
LUMA_API void ReleaseAllClips(Handle clipMap);
/* "DevC", "ExpD", "ZQFM", "ExpM", "eFKT", "SPFX", "AFlt", "VFlt". */
LUMA_API Boolean IsPlugin(FourCC fileType);

/* ---- Header and project list ---------------------------------------------- */

LUMA_API OSErr WriteProjHeader(Handle stream, const ProjHeader *header);
/* 2 without a header; 10 for a short one. */
LUMA_API OSErr ReadProjHeader(Handle stream, ProjHeader *header);
/* "PJLN" with the count, then each entry as "PRJL"; a folder's nested list
   follows its entry. Clip entries add their clipID to clipList, file
   entries their fileID to fileList (either may be null). */
LUMA_API OSErr SaveProjList(Handle stream, Handle projList, Handle clipList, Handle fileList);
/* A new project list in *projList (null when the file has none), its IDs
   translated through the maps; entries whose clip or file was not loaded
   are left out. */
LUMA_API OSErr LoadProjList(Handle stream, Handle *projList, Handle clipMap, Handle fileMap, int32_t version);
/* Disposes a project list with its nested lists and texts. */
LUMA_API void DisposeProjList(Handle projList);

/* ---- Clips ---------------------------------------------------------------- */

/* "CLIP" for every listed clip (adding its fileID to fileList), then "CLPA"
   for every listed clip, then "CLPG" for those with a gain. */
LUMA_API OSErr SaveClips(Handle stream, Handle clipList, Handle fileList);
LUMA_API OSErr SaveClipTitles(Handle stream, Handle clipList);
LUMA_API OSErr SaveClipMarkers(Handle stream, Handle clipList);
/* Creates the clips of the "CLIP" sections whose file is in fileMap,
   appending {saved, new} to clipMap; then translates family and link IDs,
   moves markers past the media's end to its last frame and reads "CLPA"
   and "CLPG". timeBase is carried for the caller (may be null). */
LUMA_API OSErr LoadClips(Handle stream, Handle clipMap, Handle fileMap, const TDB *timeBase, int32_t version);
LUMA_API OSErr LoadClipTitles(Handle stream, Handle clipMap);
LUMA_API OSErr LoadClipMarkers(Handle stream, Handle clipMap);

LUMA_API OSErr WriteSaveClipRec(Handle stream, const ClipRecord *clip);
/* The record as saved; its handle fields are cleared (the markers come
   from "CLPM", the file from the file map). */
LUMA_API OSErr ReadSaveClipRec(Handle stream, ClipRecord *clip, int32_t version);
LUMA_API OSErr WriteClipID(Handle stream, int32_t clipID);
LUMA_API OSErr ReadClipID(Handle stream, int32_t *clipID);
LUMA_API OSErr WriteMarkerCount(Handle stream, FourCC tag, int32_t count);
/* *count is 0 first; a count below 0 or above what the data can hold is
   10 ("MRKC" or "MRKT"). */
LUMA_API OSErr ReadMarkerCount(Handle stream, FourCC tag, int32_t *count);
/* "CLPM": count times as one "L" each; nothing for a count of 0. */
LUMA_API OSErr WriteMarkerHandle(Handle stream, int32_t count, Handle markers);
/* A new Handle of count longs (null for 0). */
LUMA_API OSErr ReadMarkerHandle(Handle stream, int32_t count, Handle *markers);

/* ---- Timeline markers ----------------------------------------------------- */

/* "MRKT" with the count, then "TMLM" with the count TimelineMarker records
   of the Handle. */
LUMA_API OSErr SaveTimeLineMarkers(Handle stream, int32_t count, Handle markers);
/* A new Handle of TimelineMarker (null for none) and its count. */
LUMA_API OSErr LoadTimeLineMarkers(Handle stream, int32_t *count, Handle *markers);
/* Disposes the markers and their string lists. */
LUMA_API void DisposeTimeLineMarkers(Handle markers);

/* ---- Media files ---------------------------------------------------------- */

/* For each listed file that exists: "FILE", then "MNAM" (plug-ins) or
   "FNAM" and "IFTG", then "SCID" and "FDAT". */
LUMA_API OSErr SaveFiles(Handle stream, Handle fileList);
/* "SCID" and "FDAT" of every listed file that exists. */
LUMA_API OSErr SaveFileData(Handle stream, Handle fileList);

/* Bits of LoadFiles' flags. */
enum {
  kLoadFilesPreviews = 0x0001, /* the project has preview files: search their folders */
  kLoadFilesNoSearch = 0x0002, /* no search in folders: ask at once */
  kLoadFilesNoOffline = 0x0004 /* a missing file may not become offline */
};
/* Registers the files of the "FILE" sections, appending {saved, new} to
   fileMap; missing files are searched for, relinked, skipped or made
   offline. windowKind is told of skips and relinks. 0, -42 when the open
   files run out (after the alert), or the first section error. */
LUMA_API OSErr LoadFiles(Handle stream, Handle fileMap, FourCC windowKind, int32_t flags, int32_t version);

LUMA_API OSErr WriteSaveFileRec(Handle stream, const SaveFileRec *record);
/* The record; prefHandle is a new Handle, or null. */
LUMA_API OSErr ReadSaveFileRec(Handle stream, SaveFileRec *record, int32_t version);
LUMA_API OSErr WriteSaveTrimFileRec(Handle stream, const TrimFileRec *record);
LUMA_API OSErr ReadSaveTrimFileRec(Handle stream, TrimFileRec *record);
/* "FNAM" with the path as it is (C[n], n = length + 1). */
LUMA_API OSErr WriteFileName(Handle stream, const char *path);
/* Into kFSSpecPathBytes bytes; a saved path longer than the file layer
   accepts is refused (kProjBadPath) and path is empty. */
LUMA_API OSErr ReadFileName(Handle stream, char *path);
/* "MNAM"; an empty name is written with count 1, as "0". */
LUMA_API OSErr WriteMatchName(Handle stream, const char *name);
/* Into 32 bytes; the stored "0" of an empty name reads as "" with result 1. */
LUMA_API OSErr ReadMatchName(Handle stream, char *name);
LUMA_API OSErr WriteFileInterp(Handle stream, const FileInterpRec *record);
LUMA_API OSErr ReadFileInterp(Handle stream, FileInterpRec *record);
LUMA_API OSErr WriteOfflineID(Handle stream, int16_t fileID);
LUMA_API OSErr ReadOfflineID(Handle stream, int16_t *fileID);
LUMA_API OSErr WriteOfflineInfo(Handle stream, const OfflineInfoRec *record);
LUMA_API OSErr ReadOfflineInfo(Handle stream, OfflineInfoRec *record);

/* ---- Relinking -------------------------------------------------------------- */

/* Bits of the locate state (global slot 57). */
enum { kLocateSkipAll = 1, kLocateSkipPreviews = 2, kLocateOfflineAll = 4 };
/* Results of LocateFile. */
enum { kLocateFound = 0, kLocateSkipped = 10, kLocateOffline = 11 };
/* The locate dialog (through the dialog interface): its number, and its
   items. It is shown with item 3 holding the path, item 4 its types as a
   list of four-character codes separated by ',' and item 5 enabled when
   the file may become offline; it closes with a result and the chosen path
   in item 3. */
enum {
  kLocateDialog = 1120,
  kLocatePathItem = 3,
  kLocateTypesItem = 4,
  kLocateOfflineItem = 5,
  kLocateAnswerFound = 1,
  kLocateAnswerSkip = 2,
  kLocateAnswerOffline = 10,
  kLocateAnswerOfflineAll = 11,
  kLocateAnswerSkipAll = 12,
  kLocateAnswerSkipPreviews = 13
};
/* Finds a missing file. path (kFSSpecPathBytes bytes) is replaced when it
   is found; folders is a Handle of FSSpec records to search in (a relink
   adds the chosen file's folder to it; may be null). kLocateFound,
   kLocateSkipped, kLocateOffline, or -1 when the dialog failed. */
LUMA_API int16_t LocateFile(char *path, Handle folders, FourCC *fileType, FourCC windowKind, Boolean offlineAllowed,
                            Boolean noSearch, Boolean keepState);
/* A name as the renderer names its preview files ("V0012_34.0567",
   "A012345.wav"). */
LUMA_API Boolean IsPreviewFileName(const char *name);

/* ---- Filter and effect specs ---------------------------------------------------
   A filter list (62-byte FilterEntry records, "lumacore/video_filters.h")
   saved under a tag: per entry its plug-in ("AFID" for "AFLT", else
   "VFID"), its flag area ("FSTA"), then its parameters: a compositing-
   product filter's block or keyframes as a format text ("LXSK" or "LXSX")
   and data ("LXSD"); any other keyframes as their count ("AFNS"/"VFNS",
   negated for blocks of size 0) and a section with the caller's tag written
   through the module's declared parameters, or as one hexadecimal line. */
LUMA_API OSErr SaveSpecs(Handle stream, Handle filterList, FourCC tag);
/* Reads entries while the next section is the list's "AFID"/"VFID",
   appending them to *filterList (made when null); entries whose plug-in was
   not loaded are skipped. A keyframe count that is INT_MIN, negative beyond
   it or more than the data holds, a format that describes more than its
   block, or data that does not fill it, is refused (10). Hexadecimal
   parameters are read for a stream whose owner is 'PWIN'; others skip them
   and tell the user the plug-in's settings cannot be read. */
LUMA_API OSErr LoadSpecs(Handle stream, Handle fileMap, Handle *filterList, FourCC tag);
/* "SPFX": a spec Handle of the plug-in of the clip's file (a transition's
   settings), through the module's declared parameters when the Handle has
   their size, else as one hexadecimal line. */
LUMA_API OSErr WriteSpecsHandle(Handle stream, int32_t clipID, Handle spec);
/* The next (or first) "SPFX" as a new Handle in *spec (null for none
   written). Hexadecimal bytes of a module without declared parameters are
   kept only for a stream whose owner is 'PWIN'. */
LUMA_API OSErr ReadSpecsHandle(Handle stream, int32_t clipID, Handle *spec);

/* ---- Filter lists ------------------------------------------------------------ */

/* One block holding the entries, an end entry and each entry's three
   handles (CompSpec, single spec, sequence data) as a length and bytes;
   -109 and a null block for a null list. */
LUMA_API OSErr FlattenList(Handle filterList, Handle *flat);
/* The list back from a flat block (entries up to fileID 0, new handles);
   null for a damaged block. */
LUMA_API Handle UnpackList(Handle flat);

/* ---- Window preferences and positions -------------------------------------- */

/* Asks the first window of the kind for its preference record (message 47,
   p1 the record's address, p2 its size) and writes it: "PFC0" for 'COMP',
   "PFP0" for 'PROJ'; nothing without such a window. */
LUMA_API OSErr SavePref(Handle stream, FourCC windowKind, int32_t version);
/* Reads the kind's record into record (kCompPrefBytes or kProjPrefBytes);
   its string lists are new Handles, the caller's. */
LUMA_API OSErr LoadPref(Handle stream, FourCC windowKind, int32_t version, void *record);
/* The position of the first window of the kind, under its tag ("WPRJ"
   'PROJ', "WVEW" 'VIEW', "WMIX" 'MIXR', "WCMP" 'COMP', "WFST" 'FAST', "WFXC"
   'FXCO', "WSTA" any other); nothing without such a window. */
LUMA_API OSErr SaveWindowLoc(Handle stream, FourCC windowKind);
LUMA_API OSErr LoadWindowLoc(Handle stream, FourCC windowKind, WindowLoc *loc);
/* Every saved position, as a Handle of WindowPosition records; null when
   there is none. */
LUMA_API OSErr LoadWindPositions(Handle stream, Handle *positions);
/* Moves and shows the first window of each kind as saved. */
LUMA_API void ApplyWindPositions(Handle positions);

/* ---- Packing tables --------------------------------------------------------
   Each writes the size table and its closing 0 and gives the entry count. */

LUMA_API int32_t FindHeaderPacking(int32_t *sizes);
LUMA_API int32_t FindClipAspectPacking(int32_t *sizes);
LUMA_API int32_t FindOfflineInfoPacking(int32_t *sizes);
/* 22 entries before version 7, 25 from 7; entry is not read. */
LUMA_API int32_t FindProjRecPacking(int32_t *sizes, const ProjListEntry *entry, int32_t version);
/* A short and four longs. */
LUMA_API int32_t FindRangeRecPacking(int32_t *sizes);

/* ---- Section directory ----------------------------------------------------
   directory is a Handle: a SectionDirHeader and its entries. */

/* Appends an entry when the Handle has room for it: 0, or -50. */
LUMA_API OSErr AddToDir(Handle directory, FourCC tag, int32_t ID, int32_t position, int32_t value);
/* The position of the first entry with the tag and ID; 0 when none. */
LUMA_API int32_t GetChunkPos(Handle directory, FourCC tag, int32_t ID);

/* ---- Project settings ---------------------------------------------------------
   A settings block ("lumacore/project_settings.h") as its nine sections:
   "PTYP", "PVID", "ASET", "DRAT", "KFRM", "RENO", "SPRC", "PCAP", "PCPI". */

/* The sections in that order; the first error stops them. */
LUMA_API OSErr WriteGlobalProjectSettings(Handle stream, Handle settings);
/* Reads them into a block of defaults that then replaces the caller's
   block, with the rules of psetReadProjectSettings: 0, or the first
   failure (2 for a missing section, 10 for a short one). */
LUMA_API OSErr ReadGlobalProjectSettings(Handle stream, Handle settings);

/* ---- Timelines ----------------------------------------------------------------
   A timeline is saved in sections of its own: "TLHD" (TimelineHeaderRec),
   then for each track "TRKI" (the track record) and "ITMC" (its item
   count), and for each item "TITM" (the item record) followed by the
   sections of what the item holds (its bands, filters, motion and
   transition settings). The format is described in
   docs/project-timeline-format.md.

   Each item holds one subscription of its clip. The clips' saved user
   counts include them, so loading an item does not subscribe again, and
   DisposeTimeline cancels one per item. */
enum { kTimelineFormatVersion = 1 };

typedef struct TimelineHeaderRec {
  int32_t version; /* kTimelineFormatVersion */
  int32_t tracks;
  TDB base;        /* the timeline's time base */
} TimelineHeaderRec;
LUMA_STATIC_ASSERT(sizeof(TimelineHeaderRec) == 20 && offsetof(TimelineHeaderRec, base) == 8, "timeline header");

/* "TRKI": the track record; its item list is not part of it. */
LUMA_API OSErr WriteTrackItem(Handle stream, const TrackRec *track);
/* The record with theTrack null and name a new Handle (or null). */
LUMA_API OSErr ReadTrackItem(Handle stream, TrackRec *track);
/* Writes the timeline; the items' clips join clipList, the files that
   items refer to beyond their clips join fileList. */
LUMA_API OSErr SaveTimeline(Handle stream, Handle timeline, const TDB *base, Handle clipList, Handle fileList);
/* The next timeline of the stream (from its first "TLHD" when the stream
   has not reached one), its clips and files translated through the maps;
   items whose clip was not loaded are left out. Null and 0 without one. */
LUMA_API OSErr LoadTimeline(Handle stream, Handle *timeline, TDB *base, Handle clipMap, Handle fileMap,
                            int32_t version);
/* Disposes the tracks, their items and everything the items hold, and
   cancels each item's subscription of its clip. */
LUMA_API void DisposeTimeline(Handle timeline);

/* ---- The end of a project ------------------------------------------------------
   A project saved whole ends with "PEND" (complete=1), so that a file cut
   anywhere, between two sections too, is told from a whole one. */

LUMA_API OSErr WriteProjEnd(Handle stream);
/* 0 when the data ends with the one "PEND" section; 10 otherwise. The read
   position is kept. */
LUMA_API OSErr CheckProjEnd(Handle stream);

/* ---- Errors -------------------------------------------------------------------- */

/* The section of the last refused read of a project loader and its status
   (0 and 0 when the last load succeeded); ProjClearSectionError resets it. */
LUMA_API FourCC ProjGetSectionError(OSErr *status);
LUMA_API void ProjClearSectionError(void);

LUMA_EXTERN_C_END

#endif
