/* The tagged settings stream: settings written and read one value at a
   time, in the text form of the packing descriptors ("lumacore/packing.h"):
   a section header "[TAG]", then one name=value line per value, typed by
   the call. A section written value by value reads back value by value or
   as a record, and the other way round. The stream is one made with
   CreateProjBufHand; a project's stream is handed to plug-ins that keep
   their own settings in the project.

   Every call returns 0 or a status: -50 for a Handle that is no stream of
   the right mode (or a null argument), the stream's file errors, and those
   of the packing descriptors (10 when the section ends before the value, 1
   or 10 for hexadecimal text of the wrong length, -108). */
#ifndef LUMACORE_SETTINGS_STREAM_H
#define LUMACORE_SETTINGS_STREAM_H

#include "lumacore/regions.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- Writing ------------------------------------------------------------------
   Each value goes on its own line: the name and '=' (a null or empty name
   writes the value alone), the value as its type code writes it, the line
   end. */

LUMA_API OSErr ScWriteSectionTag(Handle stream, FourCC tag);
LUMA_API OSErr ScWriteLong(Handle stream, const char *name, int32_t value);   /* L */
LUMA_API OSErr ScWriteShort(Handle stream, const char *name, int32_t value);  /* S: the low 16 bits */
LUMA_API OSErr ScWriteChar(Handle stream, const char *name, int32_t value);   /* the low byte, signed */
LUMA_API OSErr ScWriteBoolean(Handle stream, const char *name, int32_t value); /* the low byte, unsigned: 256 gives 0 */
LUMA_API OSErr ScWriteDouble(Handle stream, const char *name, double value);  /* D */
/* F, from the float's bit pattern. */
LUMA_API OSErr ScWriteFloat(Handle stream, const char *name, uint32_t floatBits);
LUMA_API OSErr ScWriteFourCharCode(Handle stream, const char *name, FourCC code); /* T */
/* The whole string as escaped text, except that a string of exactly one
   character is written as its character code in decimal ("A" gives 65),
   which ScReadCStr reads back as that text ("65"); an empty string is an
   empty value. Plug-ins that store such a string rely on this. */
LUMA_API OSErr ScWriteCStr(Handle stream, const char *name, const char *text);
/* The whole string as escaped text, one character included ("A" gives A).
   The engine writes its own texts this way. */
LUMA_API OSErr ScWriteCStr_CharOnly(Handle stream, const char *name, const char *text);
LUMA_API OSErr ScWriteScRect(Handle stream, const char *name, const LRect *rect);    /* R */
LUMA_API OSErr ScWriteScPoint(Handle stream, const char *name, const LPoint *point); /* P */
LUMA_API OSErr ScWriteHandleSize(Handle stream, const char *name, Handle h);         /* W: the size only */
LUMA_API OSErr ScWriteHandle(Handle stream, const char *name, Handle text);          /* H */
LUMA_API OSErr ScWriteHandleStrList(Handle stream, const char *name, Handle list);   /* M */
/* X: a 16.16 value as eight hexadecimal digits (1.5 gives 00018000). */
LUMA_API OSErr ScWriteFixed(Handle stream, const char *name, int32_t fixed);
LUMA_API OSErr ScWriteOpaquePtr(Handle stream, const char *name, Ptr block);    /* Y */
LUMA_API OSErr ScWriteOpaqueHandle(Handle stream, const char *name, Handle h);  /* Z */
/* Any type code with a count: count elements of the code's width at data
   (C with count > 1 is a text of at most count - 1 characters; Handles and
   pointer blocks are 4-byte fields, as in records). */
LUMA_API OSErr ScWriteKey(Handle stream, const char *name, char code, int32_t count, const void *data);

/* ---- Reading ------------------------------------------------------------------
   Positional: a read skips the line's name up to '=' (or reads from the
   line's start when it has none), parses the value by its code and leaves
   the stream at the start of the next line. The name passed is not
   compared. A failed read leaves the out argument as it was. A read at a
   section header or at the end of the data gives 10 and does not move. */

/* Moves forward to the next header with the tag and past its line; -43
   when no further section has it (the stream does not move). */
LUMA_API OSErr ScFindAndReadSectionTag(Handle stream, FourCC tag);
LUMA_API OSErr ScReadLong(Handle stream, const char *name, int32_t *value);
LUMA_API OSErr ScReadShort(Handle stream, const char *name, int16_t *value);
LUMA_API OSErr ScReadChar(Handle stream, const char *name, char *value);
LUMA_API OSErr ScReadBoolean(Handle stream, const char *name, Boolean *value);
LUMA_API OSErr ScReadDouble(Handle stream, const char *name, double *value);
LUMA_API OSErr ScReadFloat(Handle stream, const char *name, float *value);
LUMA_API OSErr ScReadFourCharCode(Handle stream, const char *name, FourCC *code);
LUMA_API OSErr ScReadFixed(Handle stream, const char *name, int32_t *fixed);
LUMA_API OSErr ScReadScRect(Handle stream, const char *name, LRect *rect);
LUMA_API OSErr ScReadScPoint(Handle stream, const char *name, LPoint *point);
/* A new cleared Handle of the size written (null for none or 0). */
LUMA_API OSErr ScReadHandleSize(Handle stream, const char *name, Handle *h);
/* New Handles (null for -1). */
LUMA_API OSErr ScReadHandle(Handle stream, const char *name, Handle *text);
LUMA_API OSErr ScReadHandleStrList(Handle stream, const char *name, Handle *list);
/* A new pointer block (null when none was written). */
LUMA_API OSErr ScReadOpaquePtr(Handle stream, const char *name, Ptr *block);
/* The Handle in *h is resized and filled; a new one when *h is null; null
   when none was written. */
LUMA_API OSErr ScReadOpaqueHandle(Handle stream, const char *name, Handle *h);
/* C with count = size: with size above 1 the line's text, cut to size - 1
   characters and ended by a zero; with size 1 a decimal character code. */
LUMA_API OSErr ScReadCStr(Handle stream, const char *name, char *text, int32_t size);
/* Any type code with a count, into count elements at out (as ScWriteKey). */
LUMA_API OSErr ScReadKey(Handle stream, const char *name, char code, int32_t count, void *out);

LUMA_EXTERN_C_END

#endif
