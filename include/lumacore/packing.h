/* Packing descriptors: records stored as text, one section per record, and
   the buffered stream that such text is written to and read from.

   Text form. A section starts with a header line "[TAG]\r\n" (the 32-bit
   code, most significant byte first); each field follows on its own line as
   name=value, or as the value alone when it has no name. The values of an
   array field stand on one line separated by ','. Nothing else is in the
   data: no length prefixes, no raw bytes. Numbers are written and read the
   same way under every locale.

   A record's shape is its descriptor: a type string (one letter per field),
   a comma-separated list of field names, and a size table (the byte size of
   each field in memory, in order, ended by 0). One walker writes and reads
   every record by its descriptor.

   Type codes, with the element width that the walker assumes:
     B unsigned byte (1)    C char (1): count 1 a signed decimal, C[n] a text
     E text, written only   S 16-bit (2)   I, L 32-bit (4)
     F float (4) and D double (8): six decimals, always with '.'
     T four-character code (4)   X 32-bit hexadecimal, eight digits (4)
     P point (8)   R rectangle (16)
     H text Handle (4): -1 null, 0 empty, else "size,text"
     M string-list Handle (4): -1 null, else "total,len,text,...,"
     N marker record (24): L, L and four M
     O omitted (4)   W Handle written as its size only (4)
     Y pointer block (4) and Z Handle (4) as "size,HEX" (two upper-case
       digits per byte); null is written as nothing, empty as 0
   A code followed by digits n is n fields of that code ("S5"); followed by
   "[n]" it is one array field of n elements ("L[12]"). "{" walks into the
   data of the Handle held in the next 4 bytes, "}" comes back to the 4
   bytes after that Handle field; neither takes a size-table entry and they
   do not nest. The type string ends at its zero, a CR or an LF.

   In-memory widths. Each field takes its size-table entry; the walker
   touches only the bytes of that entry: an element wider than what is left
   of its field is read from / written to its low bytes (little-endian,
   sign-extended for the signed codes), and the text of a C field is cut to
   fit. Handle and pointer fields are the 4-byte fields of the engine's
   records (Handle32, Ptr32).

   Reading. A field line's name (up to the first '=') is skipped; fields are
   matched by position. A read Handle or pointer block is new: what the
   field held before is not freed (a record may hold a copy of another
   record's handle), except with Z, which resizes the Handle already there.
   Every size read from the data is checked before anything is allocated:
   it must fit in the bytes that remain in the stream and be at most
   kPackMaxBlockBytes.

   Not thread-safe: a stream is used by one thread at a time. */
#ifndef LUMACORE_PACKING_H
#define LUMACORE_PACKING_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- Results ---------------------------------------------------------------- */

enum {
  kPackZHexMismatch = 1,   /* a Z field's hexadecimal text does not match its size */
  kPackNoSection = 2,      /* ReadStruct: no further section with the tag */
  kPackShortSection = 10,  /* the section (or the data) ended before the
                              descriptor, a size read from the data asks for
                              more bytes than remain, a Y field's text does not
                              match its size, or the descriptor reaches past
                              the block it walks */
  kPackMaxBlockBytes = 64 << 20 /* largest block a size read from the data may ask for;
                                   above it the read gives memFullErr */
};

/* ---- The buffered stream ----------------------------------------------------
   A stream is a Handle to its private state: the file (or a memory block),
   the buffer, the position and the section index. It reads or writes
   through a buffer of the given size; the engine uses kProjBufSize. */

enum {
  kProjBufSize = 0x10000,
  kProjBufWrite = 0,
  kProjBufRead = 1,
  kProjBufMemory = -1 /* refNum of a stream over a memory Handle */
};

typedef struct ProjBufSpec {
  int32_t refNum;     /* an open file, or kProjBufMemory */
  int32_t bufferSize; /* bytes, 64 at least; 0 takes kProjBufSize */
  int32_t mode;       /* kProjBufWrite or kProjBufRead */
  int32_t reserved;   /* 0 */
  Handle memory;      /* with kProjBufMemory: the bytes to read, or the
                         Handle that receives what is written */
} ProjBufSpec;
LUMA_STATIC_ASSERT(sizeof(ProjBufSpec) == 16 + sizeof(Handle) && offsetof(ProjBufSpec, bufferSize) == 4 &&
                       offsetof(ProjBufSpec, mode) == 8 && offsetof(ProjBufSpec, memory) == 16,
                   "ProjBufSpec layout");

/* A new stream, or null (MemError -108, or -50 for a spec that names no
   file or memory Handle, or an unknown mode). Writing starts at the file's
   current position, and the file is first cut there; a memory Handle is
   emptied. Reading starts at the file's current position (a memory Handle
   from its start) and fills the first buffer. */
LUMA_API Handle CreateProjBufHand(const ProjBufSpec *spec);
/* A write stream that cuts nothing: a file is overwritten from its current
   position, a memory Handle is appended to. */
LUMA_API Handle CreateProjBufHandWrite(const ProjBufSpec *spec);
/* 0 when the stream and its buffer exist; otherwise the last memory error,
   or nilHandleErr when there is none. */
LUMA_API OSErr CheckProjBufHand(Handle stream);
/* Flushes a write stream (WriteAll) and frees the stream; a memory Handle
   stays with its owner. The result is the stream's first error. */
LUMA_API OSErr CloseProjBufHand(Handle stream);
/* Writes the buffered bytes to the file or appends them to the memory
   Handle; 0 or the first write error of the stream. */
LUMA_API OSErr WriteAll(Handle stream);
/* Rewinds a read stream to the start of its file (or memory block). */
LUMA_API OSErr ResetFile(Handle stream);
/* The owner kind: a four-character code the stream's creator may set (the
   project file's readers treat some data differently for a "PWIN" owner);
   0 until set. */
LUMA_API void SetProjBufOwner(Handle stream, FourCC kind);
LUMA_API FourCC GetProjBufOwner(Handle stream);
/* The project file's writers number the IDs they save by their position
   in these lists (a Handle of 32-bit clipIDs and one of 16-bit fileIDs, as
   AddToClipList and AddToFileList keep them), from 1, and write 0 for an ID
   that is not listed; so a project saved twice gives the same text. Null
   lists (the default) save the IDs as they are. The caller keeps the lists
   until the stream is closed. */
LUMA_API void SetProjBufSaveLists(Handle stream, Handle clipList, Handle fileList);

/* ---- Records ----------------------------------------------------------------- */

/* "[", the tag's four characters, "]" and the line end / the line end. */
LUMA_API OSErr WriteTag(FourCC tag, Handle stream);
LUMA_API OSErr WriteEOL(Handle stream);

/* The header line, then every field of the record by its descriptor. The
   first error stops the output and is returned; -50 for a malformed type
   string, a negative size entry or a null argument (nothing written). */
LUMA_API OSErr WriteStruct(Handle stream, FourCC tag, const char *type, const char *names, const int32_t *sizes,
                           const void *record);
/* Looks for the next section with the tag from the current position: 2
   when there is none (the stream stays where it was); 0 with nothing read
   when the section is empty; otherwise reads the fields in order: 10 when
   the section or the data ends before the descriptor does (the fields read
   so far keep their values). */
LUMA_API OSErr ReadStruct(Handle stream, FourCC tag, const char *type, const int32_t *sizes, void *record);
/* The same within a block of recordBytes bytes: a descriptor that reaches
   past the block gives 10 at that field and touches nothing beyond it. Use
   these when the descriptor is built from data (a format read from a file). */
LUMA_API OSErr WriteStructBounded(Handle stream, FourCC tag, const char *type, const char *names,
                                  const int32_t *sizes, const void *record, int32_t recordBytes);
LUMA_API OSErr ReadStructBounded(Handle stream, FourCC tag, const char *type, const int32_t *sizes, void *record,
                                 int32_t recordBytes);

/* The sum of the size table's entries up to its 0 (0 for null). */
LUMA_API int32_t CheckPackingSize(const int32_t *sizes);

/* ---- Sections -------------------------------------------------------------------
   A search that finds nothing leaves the stream where it was. */

/* Moves to the next header line with the tag (the current line counts). */
LUMA_API Boolean FindStruct(Handle stream, FourCC tag);
/* Moves to the next header line and gives its tag, without consuming it;
   0 in *tag when there is none. */
LUMA_API Boolean GetStructInfo(Handle stream, FourCC *tag);
/* Skips the current line and moves to the header line after it. */
LUMA_API Boolean SeekNextStruct(Handle stream, FourCC *tag);
/* Builds the section index of a read stream on first use (every header of
   the data: each tag's count and first position) and moves to the first
   header with the tag. */
LUMA_API Boolean SearchType(Handle stream, FourCC tag);
/* The number of sections with the tag; 0 before the index exists. */
LUMA_API int32_t CountIndexTags(Handle stream, FourCC tag);
/* Overwrites every header with the tag in the open file (read and write) by
   the header "[INVL]", so that those sections are no longer found. The
   file's position is kept. 0 or the file error. */
LUMA_API OSErr InvalSection(int32_t refNum, FourCC tag);

/* ---- Byte blocks inside Handles ---------------------------------------------- */

/* Copies length bytes to the Handle's data at *offset (growing the Handle
   when needed) and advances *offset: 0, -108, or -50 for a null argument or
   a negative offset or length. */
LUMA_API OSErr PackHandle(Handle base, int32_t *offset, int32_t length, const void *data);
/* Copies length bytes from the Handle's data at *offset and advances
   *offset: 0, or eofErr when the range is not inside the data (nothing is
   copied), -50 for a null argument. */
LUMA_API OSErr UnpackHandle(Handle base, int32_t *offset, int32_t length, void *data);

/* Motion settings (a 12-byte header and count points of 46 bytes) as text
   in a memory Handle: save writes the "MOT5" header and one "MOPT" section
   per point into packed; load reads them and sizes record to 12 + 46 x
   count. -1 when there is no data (a null or empty Handle, no "MOT5"
   section), 10 when points are missing, -108, or the stream's error. */
LUMA_API OSErr CodeXPMotionRecord(Handle packed, Handle record, Boolean save);

/* ---- Raw blocks in plug-ins' own files --------------------------------------------
   A saved Handle is a 32-bit length, least significant byte first (-1 for
   a null Handle), followed by its bytes. */

/* count bytes at the file's position: 0, or the file error (writErr when
   fewer bytes were written, eofErr when fewer could be read). */
LUMA_API OSErr SaveBlock(int32_t refNum, const void *buffer, int32_t count);
LUMA_API OSErr LoadBlock(int32_t refNum, void *buffer, int32_t count);
LUMA_API OSErr SaveHandle(int32_t refNum, Handle h);
/* A new cleared Handle filled from the file, or null for -1. A length
   beyond the end of the file (or below -1) gives eofErr, a length above
   kPackMaxBlockBytes memFullErr: nothing is allocated and *h is null. */
LUMA_API OSErr LoadHandle(int32_t refNum, Handle *h);
/* Reads a saved Handle's length and moves past its bytes (eofErr when they
   are not all in the file). */
LUMA_API OSErr SkipHandle(int32_t refNum);

LUMA_EXTERN_C_END

#endif
