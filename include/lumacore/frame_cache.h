/* Frame memory and the frame cache.

   Decoded video frames and decoded seconds of audio are kept in a cache so
   that a frame shown again is copied instead of decoded again. The cache
   lives in the frame memory: one block reserved at start-up and run as a
   compacting heap of movable blocks, each reached through a numbered
   descriptor. When a request does not fit, the heap first asks the cache to
   give up its least recently used entries, then moves blocks down to close
   the gaps between them.

   An entry is named by the descriptor of its block (FrameRef, 0 for none).
   Entries are kept most recently used first; a lookup that hits and a copy
   out of an entry move it to the front. Video entries hold the frame packed:
   3 bytes per pixel (blue, green, red) at depth 24, 4 at depth 32, lines of
   width pixels without padding. Audio entries hold the bytes given.

   Pictures are 32-bit PPix buffers; rectangles and offsets are in the
   picture's local coordinates, (0, 0) being its top-left pixel. The cache
   belongs to the main thread. */
#ifndef LUMACORE_FRAME_CACHE_H
#define LUMACORE_FRAME_CACHE_H

#include "lumacore/ppix.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* A frame-memory descriptor: a cache entry; 0 for none. */
typedef uint32_t FrameRef;

enum {
  kFrameMemoryMaxBytes = 0x17000000, /* the largest frame memory */
  kFrameCacheVideo = 1,              /* entry types */
  kFrameCacheAudio = 4,
  /* The flags an audio entry keeps and compares: stereo, 16-bit, the peak
     curve, the importer's extra format bit, and the peak bit, so that a
     waveform second never serves as an 8-bit mono second of the same
     length or the other way round. */
  kAudioSecFlagsMask = 0x1B80,
  kAudioSecondPeaks = 3600     /* the length of an audio entry kept as small */
};

/* ---- Frame memory ------------------------------------------------------ */

/* Reserves the frame memory: min(bytes, kFrameMemoryMaxBytes) bytes. A
   frame memory already reserved is released first, with the cache it held.
   0, or 255 when the block or the first descriptor page cannot be had. */
LUMA_API int16_t InitFMem(uint32_t bytes);
/* Releases the block and every descriptor page; the cache held in it is
   gone too (global slots 14 and 15 are cleared). */
LUMA_API void KillFMem(void);
/* The size of the frame memory; 0 when none is reserved. */
LUMA_API uint32_t GetFHeapSize(void);
/* The free bytes of the frame memory, wherever they lie. */
LUMA_API uint32_t PurgeFSpace(void);

/* ---- The cache --------------------------------------------------------- */

/* Makes the list (its two ends in global slots 14 and 15) and makes
   RemoveLRUFrame the frame memory's purge call. Needs the frame memory;
   nothing is cached without it. */
LUMA_API void InitFrameQueue(void);
/* Closes idle files (CloseUp(0)), purges every entry, frees the list's ends
   and clears slots 14 and 15. */
LUMA_API void KillFrameQueue(void);

/* The video entry of fileID and key whose size is the rectangle's, at the
   depth asked or, for depth 24, at depth 32; it moves to the front. */
LUMA_API FrameRef FindFrame(int32_t fileID, int32_t key, const LRect *rect, int16_t depth);
/* A new entry holding the rectangle of the picture at depth 24 or 32. False
   when it cannot be kept: no memory, a depth other than 24 and 32, or a
   rectangle that is empty or not wholly inside the picture. */
LUMA_API Boolean AddFrame(int32_t fileID, int32_t key, const LRect *rect, int16_t depth, PPix pix);
/* Copies the entry's frame into the picture with its top-left pixel at
   (x, y), clipped to the picture; a depth-24 frame gets opaque alpha. The
   entry moves to the front. */
LUMA_API void GetFrame(FrameRef entry, int32_t x, int32_t y, PPix pix);

/* The audio entry of fileID (its key), position and length whose flags
   agree under kAudioSecFlagsMask; it moves to the front. */
LUMA_API FrameRef FindAudioSec(int32_t fileID, int32_t position, int32_t flags, int32_t length);
/* A new audio entry holding a copy of the bytes; false without memory. */
LUMA_API Boolean AddAudioSec(int32_t fileID, int32_t position, int32_t flags, int32_t length, const void *data,
                             int32_t bytes);
/* Copies at most `bytes` of an audio entry's data: the bytes copied. */
LUMA_API int32_t CopyAudioSec(FrameRef entry, void *buffer, int32_t bytes);

/* Links an entry at the front (unlinking it first when linked) / unlinks it. */
LUMA_API void InsertFrame(FrameRef entry);
LUMA_API void DeleteFrame(FrameRef entry);
/* Unlinks the entry and frees it with its data. */
LUMA_API void PurgeFrame(FrameRef entry);

/* Purges the entries of a file: those whose key has fileID in its low 16
   bits (audio keys carry a speed in their high bits). */
LUMA_API void PurgeFileFrames(int16_t fileID);
/* Purges the entries of every file whose frames are marked temporary
   (SetFileFramesTemporary, lumacore/media_files.h). */
LUMA_API void UnCacheFrames(void);
/* Purges video entries wider than 100 and taller than 75 pixels. */
LUMA_API void PurgeBigFrames(void);
/* Purges audio entries whose length is not kAudioSecondPeaks. */
LUMA_API void PurgeBigAudio(void);
/* Purges entries whose type shares a bit with the mask. */
LUMA_API void PurgeTypeFrames(int16_t typeMask);
LUMA_API void PurgeAll(void);

/* The frame memory's purge call: frees at least bytes + 50000 bytes of
   entries, counted as data size + 40 each, from the least recently used
   end. Thumbnails (video entries at most 100 wide or less than 76 tall) and
   audio entries of length kAudioSecondPeaks are spared while those spared
   stay within a quarter of the frame memory. The bytes freed. */
LUMA_API int32_t RemoveLRUFrame(int32_t bytes);
/* The sum of data size + 40 over every entry. */
LUMA_API int32_t CacheTotal(void);

LUMA_EXTERN_C_END

#endif
