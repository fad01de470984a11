/* What a file is: the file-type table (slot 20: which handler or importer
   opens a file type, and how it is drawn), the file-filter list (slot 237:
   the description and name patterns of each type) and the type-description
   overrides (slot 263). The engine's own entries come first; plug-in
   discovery adds those of every module. */
#ifndef LUMACORE_FILE_TYPES_H
#define LUMACORE_FILE_TYPES_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* Flag bits of the file-type table read by the ordering of the table. */
enum {
  kTypeFlagAnimation = 0x0002,
  kTypeFlagAudio = 0x0004,
  kTypeFlagMovie = 0x0008,
  kTypeFlagStill = 0x0010
};

/* The file type of the path's extension: the first filter entry whose
   first pattern is the extension (compared without case), else the first
   whose later pattern is; 0 when none or without an extension. */
LUMA_API FourCC ExtensionToType(const char *path);
/* The type's first pattern up to its first ';' ("*.scx"); empty when the
   type has no filter entry. destination holds 256 bytes. */
LUMA_API void TypeToExtension(FourCC type, char *destination);
/* Replaces the extension of the path (a 260-byte buffer) by the type's
   (the first pattern without its '*'); appends it when the path has none.
   The path is left alone when the type has no pattern or the result would
   not fit. */
LUMA_API void FixFileExtension(FourCC type, char *path);
/* The type's description in the file-filter list, or null. The text lives
   in the list and stays valid until the list changes. */
LUMA_API const char *TypeToDescription(FourCC type);
/* The index-th entry of the file-type table (from 0): its file type, the
   key of the handler or importer that opens it, and its flags; any out
   pointer may be null. False outside the table. */
LUMA_API Boolean GetIndexedFileType(int32_t index, FourCC *fileType, FourCC *key, int16_t *flags);
/* Appends an entry to the file-type table. */
LUMA_API void Add1XREF(FourCC fileType, FourCC key, FourCC drawType, int16_t flags);
/* Inserts the records of 'OVRD' data (a 16-bit count, then records of a
   32-bit key, a 16-bit selector and a zero-terminated name) in front of
   the override table's entries. A name of more than 19 characters is stored
   empty; records that run past the data are not read. */
LUMA_API void AddOVRDItem(Handle table, Handle data);

LUMA_EXTERN_C_END

#endif
