/* Tracks and track items: a timeline is a list of tracks, each holding a
   time-ordered list of items; an item places a range of a clip on the
   timeline together with what is applied to it there (envelopes, key,
   garbage matte, transition settings, filters, motion, frame hold).

   A timeline is a Handle of 24-byte track records (count = size / 24), kept
   in descending order of their type. A track's item list is a Handle of
   4-byte item addresses (count = size / 4), sorted by start time and not
   overlapping; each item is a 169-byte pointer block (ScNewPtrClear). The
   record layouts below are shared with the timeline window and with
   transition plug-ins: their offsets are part of the interface.

   Kinds select tracks by their type bits: a track matches a kind when type
   AND kind is not 0; 0xFFFF (or -1) is any track by raw position. For the
   video kinds in 0xC000, index 1 (track B) shares the output switch of
   index 0: GetTrackOutput, GetTrackShy and the segment lookups read index 0.

   Item times are ticks of the clip's time base, which for clips on the
   timeline is the timeline's base. Lookups on missing tracks or items give
   0, -1 or null and report nothing. Not thread-safe. */
#ifndef LUMACORE_TRACKS_H
#define LUMACORE_TRACKS_H

#include "lumacore/memory.h"
#include "lumacore/time.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* Track kinds (bits of a track's type). */
enum {
  kTrackMainVideo = 0x8000,  /* index 0 gives the timeline's own time base */
  kTrackVideoAB = 0x4000,    /* A (index 0) and B (index 1) */
  kTrackTransition = 0x2000,
  kTrackSuperimpose = 0x1000,
  kTrackAudio = 0x0080,
  kTrackAny = 0xFFFF,
  kTrackVideoContent = 0xA000, /* the kinds RangeHasVideo looks at */
  kTrackSharedOutput = 0xC000  /* index 1 shares index 0's output switch */
};

/* Bits of an item's fieldOptions. */
enum {
  kItemDisabled = 0x8000,
  kItemFrameHold = 0x0100,      /* hold mode in bits 0-2 */
  kItemHoldFilters = 0x0080,    /* the hold applies to filter time too */
  kItemOwnFrameRate = 0x0010,   /* with kItemNoOwnFrameRate clear */
  kItemNoOwnFrameRate = 0x0020,
  kItemHoldModeMask = 0x0007
};

/* Hold modes (fieldOptions bits 0-2 with kItemFrameHold). */
enum { kHoldIn = 0, kHoldPoster = 1, kHoldOut = 2, kHoldRange = 4 };

/* Search modes of FindTrackRecIndexAtTime: what a hit (an item holding the
   time) and a miss (the time in a gap) give. */
enum {
  kSearchBefore = 0,      /* hit: the item before; miss: the item before the gap */
  kSearchEndingOrBefore = 1, /* hit: as kSearchEnding; miss: the item before */
  kSearchEnding = 2,      /* hit: the item, or the previous one when it ends there; miss: -1 */
  kSearchAtOrAfter = 3,   /* hit: the item; miss: the item after the gap */
  kSearchAfter = 4,       /* hit: the item after; miss: the item after the gap */
  kSearchNearest = 5,     /* hit: the item; miss: the nearer neighbour (ties earlier) */
  kSearchExact = 6        /* hit: the item; miss: -1 */
};

#pragma pack(push, 1)
/* One track of a timeline. */
typedef struct TrackRec {
  Handle32 theTrack; /* the item list; saved as a placeholder only */
  uint8_t active;
  uint8_t locked;
  uint8_t output;    /* contributes to output (eye or speaker switch); 1 when new */
  uint8_t shy;       /* hidden while shy tracks are hidden */
  Handle32 name;     /* name text, may be null */
  int16_t linked;    /* carried for the timeline window */
  int16_t hilitesection; /* -1 when new */
  int16_t type;      /* kind bits, compared as unsigned */
  int16_t mapping;   /* audio channel mapping, for the mixer */
  int16_t disabled;  /* carried for the timeline window */
  int16_t selected;  /* carried for the timeline window */
} TrackRec;

/* A point in the 117 x 87 reference frame of garbage mattes and transition
   points. */
typedef struct ItemPoint {
  int32_t x;
  int32_t y;
} ItemPoint;

/* One item of a track. Fields marked carried are kept and saved for the
   timeline window. */
typedef struct TrackItem {
  int32_t clipID;
  int16_t itemOptions;      /* frame classification reads 0x80 and bits 0-2 */
  int32_t start;            /* on the timeline, inclusive */
  int32_t end;              /* exclusive */
  Handle32 gainBand;        /* gain, or a superimposed item's opacity; may be null */
  Handle32 panBand;         /* may be null */
  int32_t keyColor;         /* transparency key colour and parameters */
  int32_t keyValue;
  int16_t keyParams[4];
  int16_t keyType;          /* 13: track matte */
  ItemPoint garbageMatte[4]; /* (0,0) (117,0) (117,87) (0,87): the whole frame */
  uint8_t transEdges;       /* transition: edges offered */
  uint8_t transSelected;    /* edges selected */
  uint8_t transSymmetric;
  uint8_t transExclusive;
  uint8_t transHasReverse;
  uint8_t transHasAntiAlias;
  uint8_t transCarried[2];
  uint8_t transTrackOrder;  /* 0 from A to B, 1 from B to A */
  uint8_t transReverse;
  uint8_t transAntiAlias;   /* 0 off, 1 low, 2 high */
  int16_t transStartPercent; /* hundredths, 0-10000 */
  int16_t transEndPercent;
  int16_t transBorderWidth;
  int32_t transBorderColor; /* 0x00BBGGRR */
  ItemPoint transStart;
  ItemPoint transEnd;
  ItemPoint transCentre;
  Handle32 transSettings;   /* the transition's private parameter block */
  Handle32 transIcon;       /* cached 32 x 32 icon (a PPix) */
  Handle32 filters;         /* filter list, 62-byte entries */
  int32_t carried129;
  int32_t carried133;
  Handle32 motion;          /* null for none */
  int32_t keyData;          /* used by keying */
  int16_t fieldOptions;     /* kItemDisabled, kItemFrameHold, ... */
  int16_t opacityPercent;   /* 0 counts as 100 */
  uint8_t carried149;
  uint8_t frameRate;        /* frames per second for kItemOwnFrameRate */
  uint8_t carried151;
  Handle32 clipH;           /* the clip record of clipID */
  int16_t carried156;
  uint8_t keyOption;
  uint8_t motionDisabled;
  uint8_t carried160;
  int32_t holdStart;        /* hold range of hold mode 4; 0 = none */
  int32_t holdEnd;
} TrackItem;
#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(TrackRec) == 24, "the track record is 24 bytes");
LUMA_STATIC_ASSERT(offsetof(TrackRec, active) == 4 && offsetof(TrackRec, output) == 6 &&
                       offsetof(TrackRec, shy) == 7 && offsetof(TrackRec, name) == 8 &&
                       offsetof(TrackRec, linked) == 12 && offsetof(TrackRec, hilitesection) == 14 &&
                       offsetof(TrackRec, type) == 16 && offsetof(TrackRec, mapping) == 18 &&
                       offsetof(TrackRec, disabled) == 20 && offsetof(TrackRec, selected) == 22,
                   "track record fields");
LUMA_STATIC_ASSERT(sizeof(ItemPoint) == 8, "item point");
LUMA_STATIC_ASSERT(sizeof(TrackItem) == 169, "the track item is 169 bytes");
LUMA_STATIC_ASSERT(offsetof(TrackItem, itemOptions) == 4 && offsetof(TrackItem, start) == 6 &&
                       offsetof(TrackItem, end) == 10 && offsetof(TrackItem, gainBand) == 14 &&
                       offsetof(TrackItem, panBand) == 18 && offsetof(TrackItem, keyColor) == 22 &&
                       offsetof(TrackItem, keyType) == 38 && offsetof(TrackItem, garbageMatte) == 40,
                   "item fields up to the garbage matte");
LUMA_STATIC_ASSERT(offsetof(TrackItem, transEdges) == 72 && offsetof(TrackItem, transSelected) == 73 &&
                       offsetof(TrackItem, transTrackOrder) == 80 && offsetof(TrackItem, transReverse) == 81 &&
                       offsetof(TrackItem, transAntiAlias) == 82 && offsetof(TrackItem, transStartPercent) == 83 &&
                       offsetof(TrackItem, transEndPercent) == 85 && offsetof(TrackItem, transBorderWidth) == 87 &&
                       offsetof(TrackItem, transBorderColor) == 89 && offsetof(TrackItem, transStart) == 93 &&
                       offsetof(TrackItem, transEnd) == 101 && offsetof(TrackItem, transCentre) == 109 &&
                       offsetof(TrackItem, transSettings) == 117 && offsetof(TrackItem, transIcon) == 121,
                   "item transition fields");
LUMA_STATIC_ASSERT(offsetof(TrackItem, filters) == 125 && offsetof(TrackItem, motion) == 137 &&
                       offsetof(TrackItem, keyData) == 141 && offsetof(TrackItem, fieldOptions) == 145 &&
                       offsetof(TrackItem, opacityPercent) == 147 && offsetof(TrackItem, frameRate) == 150 &&
                       offsetof(TrackItem, clipH) == 152 && offsetof(TrackItem, keyOption) == 158 &&
                       offsetof(TrackItem, motionDisabled) == 159 && offsetof(TrackItem, holdStart) == 161 &&
                       offsetof(TrackItem, holdEnd) == 165,
                   "item fields from the filter list on");

enum { kTrackRecSize = 24, kTrackItemSize = 169 };

/* ---- Tracks ---------------------------------------------------------------
   kind and index select the index-th track (from 0) whose type shares a bit
   with kind; a raw index is a position in the timeline. */

LUMA_API int32_t CountTracks(Handle timeline);
LUMA_API int32_t CountTypeTracks(int32_t kind, Handle timeline);
/* The item list of the track; null if none. */
LUMA_API Handle GetTypeTrack(int32_t kind, int32_t index, Handle timeline);
/* The raw index of the track; -1 if none. */
LUMA_API int32_t GetTrackTypeIndex(int32_t kind, int32_t index, Handle timeline);
/* How many tracks of otherKind come before the index-th track of kind; -1
   when there is no such track. */
LUMA_API int32_t MapTrackIndex(int32_t kind, int32_t index, int32_t otherKind, Handle timeline);
/* Inserts a track holding the item list before the first track whose type
   (unsigned) is smaller, so tracks of one type keep their order. The new
   record is cleared but for the list, output 1, hilitesection -1 and the
   type. The raw index, or -1 when the timeline cannot grow. */
LUMA_API int32_t AddTrackItem(Handle items, int32_t type, Handle timeline);
/* Deletes the index-th track whose type holds every bit of kind (any track
   for 0xFFFF) and disposes its item list. False when there is none. */
LUMA_API Boolean DeleteTrackItem(int32_t kind, int32_t index, Handle timeline);
/* A new timeline with one track for each matching track, in order, sharing
   its item list, with the same type and output switch. Null without memory. */
LUMA_API Handle CopyItems(int32_t kind, Handle timeline);

/* The fields of the index-th track of a kind: a getter gives 0 when there is
   no such track, a setter does nothing. */
LUMA_API Boolean GetTrackState(int32_t kind, int32_t index, Handle timeline);
LUMA_API void SetTrackState(int32_t kind, int32_t index, Handle timeline, Boolean active);
LUMA_API Boolean GetTrackLock(int32_t kind, int32_t index, Handle timeline);
LUMA_API void SetTrackLock(int32_t kind, int32_t index, Handle timeline, Boolean locked);
LUMA_API Boolean GetTrackOutput(int32_t kind, int32_t index, Handle timeline);
LUMA_API void SetTrackOutput(int32_t kind, int32_t index, Handle timeline, Boolean output);
LUMA_API Boolean GetTrackShy(int32_t kind, int32_t index, Handle timeline);
LUMA_API void SetTrackShy(int32_t kind, int32_t index, Handle timeline, Boolean shy);
LUMA_API int16_t GetTrackHilite(int32_t kind, int32_t index, Handle timeline);
LUMA_API void SetTrackHilite(int32_t kind, int32_t index, Handle timeline, int16_t section);
LUMA_API int16_t GetTrackMapping(int32_t kind, int32_t index, Handle timeline);
LUMA_API void SetTrackMapping(int32_t kind, int32_t index, Handle timeline, int16_t mapping);
LUMA_API Handle GetTrackName(int32_t kind, int32_t index, Handle timeline);
/* The type as an unsigned 16-bit value. */
LUMA_API uint16_t GetIndTrackType(int32_t kind, int32_t index, Handle timeline);

/* For a main video track (type bit 0x8000) the first active audio track,
   for any other the first active main video track; -1 when none. */
LUMA_API int32_t LookupAltTrack(int32_t rawIndex, Handle timeline);
/* The time base of the clip of the track's first item; for an empty or
   missing track the current video time base (cleared when there is none). */
LUMA_API void GetIndTrackTDB(int32_t kind, int32_t index, Handle timeline, TDB *out);

/* ---- Items ---------------------------------------------------------------- */

LUMA_API int32_t CountTrackItems(Handle items);
/* Binary search of the item list for the time, answered by mode (the
   kSearch constants). An index outside the list gives -1 with *found false;
   so do an invalid list, an unknown mode and a missing out argument. */
LUMA_API void FindTrackRecIndexAtTime(Handle items, int32_t time, int16_t mode, Boolean *found,
                                      int32_t *index);

/* The argument of the segment lookups. Addresses are full width on 64-bit
   systems. */
typedef struct TrackSegQuery {
  int32_t kind;
  int32_t index;
  int32_t time;
  TrackItem *item; /* GetTrackSeg: where the item is copied; GetTrackSegPtr: set to the item */
  Handle timeline;
} TrackSegQuery;
LUMA_STATIC_ASSERT(offsetof(TrackSegQuery, time) == 8 && offsetof(TrackSegQuery, item) == 16 &&
                       offsetof(TrackSegQuery, timeline) == 24 && sizeof(TrackSegQuery) == 32,
                   "segment query");

/* The item holding the time on the track, copied whole, and the fileID of
   its clip; 0 (nothing copied) when the track's output is off, no item holds
   the time or the item is disabled. */
LUMA_API int16_t GetTrackSeg(TrackSegQuery *query);
/* The same without copying: query->item points at the item in place (null
   when there is none); the fileID is read through the item's clipH (0 when
   clipH is null). */
LUMA_API int16_t GetTrackSegPtr(TrackSegQuery *query);
/* Whether an item of the track overlaps [from, to). */
LUMA_API Boolean TrackRangeHasContent(int32_t rawIndex, int32_t from, int32_t to, Handle timeline);
/* Content on any main video or transition track (kind 0xA000). */
LUMA_API Boolean RangeHasVideo(int32_t from, int32_t to, Handle timeline);
/* Content on any audio track whose output switch is on. */
LUMA_API Boolean RangeHasAudio(int32_t from, int32_t to, Handle timeline);
/* The end of the last item; 0 for an empty list. */
LUMA_API int32_t LastTrackFrame(Handle items);
/* That end converted from the last item's clip base to the base. */
LUMA_API int32_t LastTrackFrameTDB(Handle items, const TDB *base);
/* The time inside the item's clip (in the clip's base) shown at the
   timeline time (in base): frame hold, the item's own frame rate and
   backwards play applied; a time before the item's start gives the item's
   first frame (in, or out when the clip plays backwards). forFilters asks
   for the time that filters see, which a frame hold changes only with
   kItemHoldFilters. An item rate of 0 rounds nothing. */
LUMA_API int32_t GetLocalFrame(int32_t time, const TDB *base, const TrackItem *item, Boolean forFilters);

/* ---- Packing tables ---------------------------------------------------------
   Byte sizes of a record's fields in order, for the project file's packing
   descriptors; each table ends with a 0 entry after the count it returns,
   so sizes needs room for the count + 1 entries. */

enum {
  kTrackPackingEntries = 12,
  kItemPackingEntries = 51,      /* project version 7 and later */
  kItemPackingEntriesOld = 45,   /* earlier versions: the last 17 bytes as one block */
  kItemPackingNewVersion = 7,
  kBandHeaderPackingEntries = 5,
  kBandPointPackingEntries = 3   /* per point */
};

/* The track record's table (4, 1, 1, 1, 1, 4, then six 2s). */
LUMA_API int32_t FindTrackPacking(int32_t *sizes);
/* The item record's table for a project version; item is not read. */
LUMA_API int32_t FindTrackRecPacking(int32_t *sizes, const TrackItem *item, int32_t version);
/* The band header's table (2, 2, 1, 1, 2), or an empty one for a null or
   empty band. */
LUMA_API int32_t FindRubberHandPacking(int32_t *sizes, Handle band);
/* 4, 2, 2 for each of count points (one point when count is below 2);
   points is not read. */
LUMA_API int32_t FindRubberHandPtsPacking(int32_t *sizes, int32_t count, const void *points);

LUMA_EXTERN_C_END

#endif
