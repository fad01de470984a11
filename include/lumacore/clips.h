/* Clips: uses of a media file (a range of it, its markers, a speed, a title
   and the time base in which all of its times are counted), kept in the clip
   table and named by a clipID. Master clips stand for a whole file; subclips
   and copies hang under a parent and siblings are chained; clips can also be
   linked to a partner (a video clip and the audio clip cut with it).

   A clipID is a signed 32-bit index into the table, 1 up to the capacity - 1;
   0 means no clip. Clips are shared: callers subscribe and cancel instead of
   freeing, and a clip lives until its last subscription is cancelled.

   Where a call takes an optional time base, a null base or one with the same
   scale and samp as the clip's means the clip's own ticks. Otherwise a time
   is converted to the nearest frame start of the target base: for a time v
   from base S to base T, 0 stays 0, a zero S.scale or T.samp leaves v as it
   is, and else w = trunc(T.scale x v / S.scale + T.samp / 2) computed
   exactly, rounded down to a multiple of T.samp (toward zero). Out points are
   the first tick of their last frame and convert as the end of that frame:
   convert(out + S.samp) - T.samp. -1 marks an unset time and is never
   converted.

   The table and the clips belong to the main thread. */
#ifndef LUMACORE_CLIPS_H
#define LUMACORE_CLIPS_H

#include "lumacore/handlers.h"
#include "lumacore/memory.h"
#include "lumacore/time.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- The clip record -----------------------------------------------------
   One relocatable block per clip. The project file stores it field by
   field, so the order and widths are fixed; the two handles are 32-bit
   fields (Handle32). */

enum {
  kClipMarkerSlots = 12,  /* in, out, then the numbered markers 0 to 9 */
  kClipInMarker = 0,
  kClipOutMarker = 1,
  kClipPosterMarker = 2,  /* numbered marker 0 */
  kClipFirstNumbered = 2,
  kClipFirstUnnumbered = 12,
  kClipAddMarker = 255,   /* ScSetClipMarker: add an unnumbered marker */
  kClipDataBytes = 14,
  kClipTitleBytes = 32
};

/* Bits of mediaType (the file's media flags). */
enum { kClipVideo = 1, kClipAudio = 2, kClipLikeVideo = 4 };

#pragma pack(push, 1)
/* Neighbours in a chain of siblings or of links; 0 for none. */
typedef struct ClipChain {
  int32_t prevID;
  int32_t nextID;
} ClipChain;

typedef struct ClipRecord {
  int32_t magicS;       /* start guard; 0 in memory */
  int32_t parentID;     /* the clip it was made from; 0 for a master clip */
  int32_t childID;      /* first child */
  ClipChain sib;        /* siblings under the same parent */
  int32_t clipID;
  int16_t fileID;
  int16_t users;        /* subscription count */
  int16_t pubChildren;  /* carried and saved */
  int16_t backwards;    /* play backwards */
  int16_t revision;     /* among the clips of its file */
  int16_t revcount;     /* highest revision among the clips of its file */
  float rate;           /* speed in percent; 100 is normal */
  int32_t markers[kClipMarkerSlots]; /* in, out, numbered 0-9; -1 unset */
  int32_t vidMarkIn;    /* -1: the in point */
  int32_t vidMarkOut;   /* -1: the out point */
  int32_t audMarkIn;
  int32_t audMarkOut;
  TDB tdb;              /* the clip's time base; value: duration when made */
  ClipChain links;      /* the link chain */
  uint8_t lockaspect;
  char data[kClipDataBytes]; /* opaque, carried with the clip */
  int32_t mediaType;
  char title[kClipTitleBytes]; /* empty: the file's display text */
  int32_t aspectcolor;
  int16_t markcount;    /* unnumbered markers */
  Handle32 moremarkers; /* int32 times, ascending as inserted; null when none */
  Handle32 fileH;       /* the file record (not saved) */
  int32_t magicE;       /* end guard; 0 in memory */
} ClipRecord;

/* ScSetClipMarker's argument. The base is a full address on 64-bit
   systems, in place of the 32-bit field it had. */
typedef struct ClipMarkerRequest {
  int32_t clipID;
  int16_t index;
  int32_t time;
  const TDB *base;
} ClipMarkerRequest;
#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(ClipChain) == 8, "clip chain");
LUMA_STATIC_ASSERT(sizeof(ClipRecord) == 193, "the clip record is 193 bytes");
LUMA_STATIC_ASSERT(offsetof(ClipRecord, parentID) == 4 && offsetof(ClipRecord, childID) == 8 &&
                       offsetof(ClipRecord, sib) == 12 && offsetof(ClipRecord, clipID) == 20 &&
                       offsetof(ClipRecord, fileID) == 24 && offsetof(ClipRecord, users) == 26 &&
                       offsetof(ClipRecord, pubChildren) == 28 && offsetof(ClipRecord, backwards) == 30 &&
                       offsetof(ClipRecord, revision) == 32 && offsetof(ClipRecord, revcount) == 34 &&
                       offsetof(ClipRecord, rate) == 36 && offsetof(ClipRecord, markers) == 40,
                   "clip record header fields");
LUMA_STATIC_ASSERT(offsetof(ClipRecord, vidMarkIn) == 88 && offsetof(ClipRecord, vidMarkOut) == 92 &&
                       offsetof(ClipRecord, audMarkIn) == 96 && offsetof(ClipRecord, audMarkOut) == 100 &&
                       offsetof(ClipRecord, tdb) == 104 && offsetof(ClipRecord, links) == 116 &&
                       offsetof(ClipRecord, lockaspect) == 124 && offsetof(ClipRecord, data) == 125 &&
                       offsetof(ClipRecord, mediaType) == 139 && offsetof(ClipRecord, title) == 143 &&
                       offsetof(ClipRecord, aspectcolor) == 175 && offsetof(ClipRecord, markcount) == 179 &&
                       offsetof(ClipRecord, moremarkers) == 181 && offsetof(ClipRecord, fileH) == 185 &&
                       offsetof(ClipRecord, magicE) == 189,
                   "clip record fields");
LUMA_STATIC_ASSERT(sizeof(ClipMarkerRequest) == 18 && offsetof(ClipMarkerRequest, index) == 4 &&
                       offsetof(ClipMarkerRequest, time) == 6 && offsetof(ClipMarkerRequest, base) == 10,
                   "marker request");

/* ---- The table -------------------------------------------------------------
   Slot 208 holds a handle of 32-bit record handles indexed by clipID (entry 0
   unused, null = free), slot 16 the capacity and slot 17 the next sequential
   ID. */

enum { kClipTableGrowth = 1001 };

/* A cleared table of 1001 entries (IDs 1 to 1000); sequential IDs restart
   at 1. Start-up calls it once. */
LUMA_API void InitClipQueue(void);
/* The record, or null unless 0 < clipID < capacity and the entry is used. */
LUMA_API Handle FindClip(int32_t clipID);
LUMA_API Handle ScClipExists(int32_t clipID);
LUMA_API Boolean IsValidClipID(int32_t clipID);
/* Used entries in ID order: *iterator holds the last ID (-1 to start); true
   with the next ID and its record, false at the end. */
LUMA_API Boolean GetNextUsedClipID(int32_t *iterator, Handle *record);
/* The lowest-numbered clip of the file without a parent; 0 if none. */
LUMA_API int32_t GetFileMasterClip(int16_t fileID);
/* revcount of the file's lowest-numbered clip (0 if none) / set it on every
   clip of the file. */
LUMA_API int16_t GetMaxRev(int16_t fileID);
LUMA_API void SetMaxRev(int16_t fileID, int16_t revcount);

/* ---- Creation ----------------------------------------------------------------
   Each new clip holds one subscription for its creator. -1 when no record
   can be made (or, for the calls that start from a clip, for an unknown
   clip). */

/* A clip of the file with the twelve markers, counted in timeBase; its
   duration (timeBase.value) becomes out - in + samp. The file gains a
   subscription. */
LUMA_API int32_t AddClip(int16_t fileID, const int32_t markers[kClipMarkerSlots], const TDB *timeBase,
                         int32_t mediaType);
/* A master clip of the whole file; stills and files without a duration
   start at 6990 seconds. */
LUMA_API int32_t NewClip(int16_t fileID, const TDB *timeBase, int32_t mediaType);
/* Where a still starts: 6990 seconds in the base (the file's video base, or
   its audio base for a sound-only file, when base is null), and where its
   last of n frames starts. */
LUMA_API int32_t StillDefaultIn(int16_t fileID, const TDB *base);
LUMA_API int32_t StillDefaultOut(int16_t fileID, const TDB *base, int32_t frames);
/* A copy in the same time base; a copy of a clip with a parent becomes its
   last sibling. */
LUMA_API int32_t CopyClip(int32_t clipID);
/* A copy counted in another time base, as the clip's last child. */
LUMA_API int32_t CopyNewClip(int32_t clipID, const TDB *timeBase, int32_t mediaType);
/* A clip of the marked range, as the last child of the root master. */
LUMA_API int32_t MakeSubClip(int32_t clipID, const TDB *timeBase, int32_t mediaType);
/* Detaches the clip from its parent and siblings; a clip with a parent
   takes the parent's time base, its times converted into it. Gives the
   clipID. */
LUMA_API int32_t MakeMasterClip(int32_t clipID);
/* The subclip dialog (1220) over a new master clip of the clip's marked
   range (of its parent's when it has one); 2 (cancelled) cancels the new
   clip. window and flag are handed to the dialog. The dialog's result. */
LUMA_API int16_t AddSubClip(int32_t clipID, WindowRef window, int16_t flag);
/* The same dialog over the clip itself, made a master clip; cancelled, the
   clip loses a subscription and the result is 0. */
LUMA_API int16_t CreateSubClip(int32_t clipID, WindowRef window, int16_t flag);
/* The find dialog (1221); its item 37 asks the composition window ('COMP',
   message 37 with the clipID) to find the clip, and the dialog goes on. */
LUMA_API int16_t FindClipNext(int32_t clipID);

/* ---- Lifetime and relations ---------------------------------------------- */

LUMA_API void ClipSubscribe(int32_t clipID);
/* At the last subscription the clip leaves its file, its parent, its
   siblings and its link and is disposed; its children stay. */
LUMA_API void ClipCancel(int32_t clipID);
/* The count alone, for saving: reaching or leaving 0 moves the parent's
   count with it. */
LUMA_API void ClipCancelForSave(int32_t clipID);
LUMA_API void ClipSubscribeAfterSave(int32_t clipID);
/* Moves the clip under the root master of newParent (taking its file),
   keeping its link. Nothing when either is unknown or the clip is that
   root or one of its ancestors. */
LUMA_API void ChangeClipParent(int32_t clipID, int32_t newParent);
/* The ID, 0 for none or an unknown clip, -1 when the referenced clip no
   longer exists. */
LUMA_API int32_t GetClipParent(int32_t clipID);
LUMA_API int32_t GetClipChild(int32_t clipID);
/* Links b after a (each holds a subscription on the other); linking a clip
   to itself only removes its link. */
LUMA_API void AddClipLink(int32_t a, int32_t b);
LUMA_API void RemoveClipLink(int32_t clipID);
/* The partner: links.nextID when set, else links.prevID. */
LUMA_API int32_t GetClipLink(int32_t clipID);

/* ---- Times and attributes ---------------------------------------------------
   Times are read and set in the optional base; unknown clips give 0. */

LUMA_API int32_t ClipStart(int32_t clipID, const TDB *base);
LUMA_API int32_t GetClipIn(int32_t clipID, const TDB *base);
LUMA_API int32_t GetClipOut(int32_t clipID, const TDB *base);
/* kind 2 reads the audio mark, any other the video mark; an unset mark
   reads as the in or out point. */
LUMA_API int32_t GetClipMarkIn(int32_t clipID, const TDB *base, int16_t kind);
LUMA_API int32_t GetClipMarkOut(int32_t clipID, const TDB *base, int16_t kind);
LUMA_API void SetClipIn(int32_t clipID, int32_t time, const TDB *base);
LUMA_API void SetClipOut(int32_t clipID, int32_t time, const TDB *base);
/* which: bit 1 sets the audio mark, bit 0 or 2 the video mark. */
LUMA_API void SetClipMarkIn(int32_t clipID, int32_t time, const TDB *base, int16_t which);
LUMA_API void SetClipMarkOut(int32_t clipID, int32_t time, const TDB *base, int16_t which);
/* convert(out + samp) - convert(in): the ticks the clip covers. */
LUMA_API int32_t ClipWidth(int32_t clipID, const TDB *base);
LUMA_API int32_t ClipMarkWidth(int32_t clipID, const TDB *base, int16_t kind);
/* Copies the clip's time base (cleared for an unknown clip). */
LUMA_API void GetClipTimeBase(int32_t clipID, TDB *out);
LUMA_API float ClipRate(int32_t clipID);
/* Rescales every set marker by old rate / new rate, in whole frames. Nothing
   for a zero rate or the current one. */
LUMA_API void SetClipRate(int32_t clipID, float rate);
/* The length of the clip's media at its rate: ticks of the file's time base
   (video for a clip with video, or a sound clip linked to a clip of the same
   file; else audio), converted to base when one is given. */
LUMA_API int32_t ClipSize(int32_t clipID, const TDB *base);
/* The fileID; -1 for an unknown clip. */
LUMA_API int16_t ClipFile(int32_t clipID);
/* Sizes of the texts GetClipTitle (a file's display text holds up to 259
   characters) and MakeClipTitle write, zero included. */
enum { kClipTitleTextSize = 260, kClipWindowTitleSize = 320 };
/* The clip's title (*own true), or the file's display text (*own false). */
LUMA_API void GetClipTitle(int32_t clipID, char *title, Boolean *own);
/* A title equal to the file's path clears it; otherwise at most 31
   characters are kept. */
LUMA_API void SetClipTitle(int32_t clipID, const char *title);
LUMA_API Boolean ClipAspect(int32_t clipID);
LUMA_API void SetClipAspect(int32_t clipID, Boolean lock);
LUMA_API int32_t ClipAspectColor(int32_t clipID);
LUMA_API void SetClipAspectColor(int32_t clipID, int32_t color);
/* The low 16 bits of mediaType. */
LUMA_API int16_t ScClipFlags(int32_t clipID);
LUMA_API Boolean GetClipBackwards(int32_t clipID);
LUMA_API void SetClipBackwards(int32_t clipID, Boolean backwards);
/* 1 for a sound-only clip, else 0. */
LUMA_API int16_t FindClipType(int32_t clipID);
/* Copies the source's video and then audio in and out marks (an unset mark
   read as the in or out point) onto the clip. */
LUMA_API void SyncMasterMarkers(int32_t clipID, int32_t sourceID);

/* The clip's gain in percent of its level, which the audio mix applies
   on top of the items' gain bands: 100 for a new clip, copied with the
   clip and saved with the project. Kept in a record of ours after the
   clip record (ClipAudioSettings), so the 193-byte record is unchanged.
   Values are held to 0 ... kClipGainMax; an unknown clip reads 100. The
   record is packed: it starts at byte 193 of the clip's block. */
enum { kClipGainUnity = 100, kClipGainMax = 1000 };
#pragma pack(push, 1)
typedef struct ClipAudioSettings {
  int32_t gainPercent;
  int16_t channelMode; /* kChannels... of lumacore/audio_render.h; 0 as recorded */
  int16_t reserved;    /* 0 */
} ClipAudioSettings;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(ClipAudioSettings) == 8 && offsetof(ClipAudioSettings, channelMode) == 4,
                   "clip audio settings");
LUMA_API int32_t GetClipGain(int32_t clipID);
LUMA_API void SetClipGain(int32_t clipID, int32_t percent);

/* ---- Window titles -----------------------------------------------------------
   The template is the engine's resource 'TEXT' 1003, "Clip: /0", where /0
   stands for the clip's title. A clip with a parent adds " - " and the time
   that the first composition window gives for it: message 10034 with p1 the
   clipID, answered with result 0, the time in p2 and its time format in p3
   (shown in the current video time base, with the hour digit). */

LUMA_API void MakeClipTitle(int32_t clipID, char *title);
/* Sets the window's caption, telling the main frame ('HIDE') message 8 with
   the old caption first and message 7 with the new one after. */
LUMA_API void NewClipWindTitle(WindowRef window, int32_t clipID);

/* ---- Markers -------------------------------------------------------------------
   Index 0 and 1 are the in and out points, 2 to 11 the numbered markers 0 to
   9 (2 is the poster frame), 12 and up the unnumbered markers in their list
   order. Searches look at indexes 2 and up only. */

/* -1 for clip 0, an unknown clip, an unset marker or an index past the list. */
LUMA_API int32_t ScGetClipMarker(int32_t clipID, int16_t index, const TDB *base);
/* Index 255 adds an unnumbered marker in time order; below 12 sets (or, with
   -1, clears); 12 and up overwrites in place, or with -1 deletes (an index
   past the list changes nothing). */
LUMA_API void ScSetClipMarker(const ClipMarkerRequest *request);
LUMA_API int32_t ScGetClipPosterFrame(int32_t clipID, const TDB *base);
LUMA_API void ScSetClipPosterFrame(int32_t time, int32_t clipID, const TDB *base);
/* Clears the numbered and unnumbered markers (and the linked clip's), when
   there are any: the main frame ('HIDE') hears message 258 (clip,
   alsoLinked) first, for undo, and message 72 (clip, 4) for each cleared
   clip after. */
LUMA_API void ScClearClipMarkers(int32_t clipID, Boolean alsoLinked);
/* The first marker at the time; -1 if none. */
LUMA_API int16_t ScFindClipMarker(int32_t clipID, int32_t time, const TDB *base);
/* The latest marker at or after 0 and before the time (the first found of
   equal ones); -1 if none. */
LUMA_API int16_t ScPreviousClipMarker(int32_t clipID, int32_t time, const TDB *base);
/* The earliest marker after the time and before three hours of the base
   (the clip's own base without one); -1 if none. */
LUMA_API int16_t ScNextClipMarker(int32_t clipID, int32_t time, const TDB *base);
/* The latest marker after 0 and before one hour in ticks of the base (the
   clip's own base without one); -1 if none. */
LUMA_API int16_t ScLastClipMarker(int32_t clipID, const TDB *base);
/* 12 + the unnumbered markers; 0 for an unknown clip. */
LUMA_API int16_t ScCountClipMarkers(int32_t clipID);

/* For plug-ins: the host's current clip (slot 370), with times counted at
   `rate` frames per second (a rate of 0 or less: the clip's own ticks). The
   first argument is ignored. */
LUMA_API int16_t CountClipMarkers(void);
LUMA_API int32_t GetClipMarker(int32_t ignored, int16_t index, int32_t rate);
LUMA_API int16_t FindClipMarker(int32_t ignored, int32_t time, int32_t rate);
LUMA_API int16_t NextClipMarker(int32_t ignored, int32_t time, int32_t rate);
LUMA_API int16_t PreviousClipMarker(int32_t ignored, int32_t time, int32_t rate);
/* The current clip's mediaType. */
LUMA_API int32_t ClipFlags(void);

LUMA_EXTERN_C_END

#endif
