/* Writing RIFF files (WAVE, AVI): a buffered writer of chunks over a file
   reference open for writing. A chunk is an id (four bytes in file order),
   a 32-bit little-endian size and its data, followed by a pad byte when the
   size is odd; 'RIFF' and 'LIST' chunks begin with a form type and hold
   chunks themselves. Chunks nest: each begin is closed by an end, which
   writes the chunk's size into its header (the size counts the data, not
   the pad byte) and pads it. Positions are 64-bit file offsets, so files
   made of several 'RIFF' segments can pass 4 GiB; one chunk holds at most
   4 GiB - 1 bytes.

   Small writes are gathered in a buffer; a block of at least the buffer's
   size goes straight to the file, and when it lies past everything the
   file held and is all zero bytes it is not written at all: the file gets
   a hole there (sparse), which reads back as zeros.

   Every call returns 0 or the first failure, which then sticks: later
   calls write nothing and return it again, and closing reports it. Codes:
   paramErr (a null writer or id, an end without a begin, a patch outside
   what was written), fileTooLargeErr (a chunk of 4 GiB or more),
   dskFulErr (the volume is full), memFullErr, or the file layer's
   translation of the system's error (writErr by default). */
#ifndef LUMACORE_RIFF_WRITER_H
#define LUMACORE_RIFF_WRITER_H

#include "lumacore/files.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

typedef struct RiffWriter RiffWriter;

enum {
  kRiffChunkHeaderBytes = 8,   /* id and size */
  kRiffListHeaderBytes = 12,   /* id, size and form type */
  kRiffMaxOpenChunks = 64      /* nesting depth */
};

/* A writer that starts at the reference's current position. The file
   reference stays the caller's: it is not closed. */
LUMA_API OSErr RiffOpenWriter(int32_t fileRef, RiffWriter **writer);
/* Ends every chunk still open, writes what is buffered, gives a file that
   ends in a hole its full length, and frees the writer (also on failure).
   Null: paramErr. */
LUMA_API OSErr RiffCloseWriter(RiffWriter *writer);

/* A chunk of data, or a list ("RIFF" or "LIST") with its form type. */
LUMA_API OSErr RiffBeginChunk(RiffWriter *writer, const char id[4]);
LUMA_API OSErr RiffBeginList(RiffWriter *writer, const char id[4], const char form[4]);
/* Data into the innermost open chunk. */
LUMA_API OSErr RiffWrite(RiffWriter *writer, const void *data, uint32_t bytes);
/* Ends the innermost open chunk: its size is patched and a pad byte follows
   an odd size. */
LUMA_API OSErr RiffEndChunk(RiffWriter *writer);
/* A whole chunk: begin, the data, end. */
LUMA_API OSErr RiffWriteChunk(RiffWriter *writer, const char id[4], const void *data, uint32_t bytes);

/* Where the next byte goes: a file offset. -1 for a null writer. */
LUMA_API int64_t RiffPosition(const RiffWriter *writer);
/* Overwrites bytes already written (a header's counts, an index): the
   range must lie between the writer's start and RiffPosition. */
LUMA_API OSErr RiffPatch(RiffWriter *writer, int64_t position, const void *data, uint32_t bytes);
/* The number of chunks open. */
LUMA_API int32_t RiffOpenChunks(const RiffWriter *writer);

LUMA_EXTERN_C_END

#endif
