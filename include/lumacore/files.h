/* FSSpec records and the file layer: a classic file-manager interface
   (FSSpec records, reference numbers, byte counts passed by address,
   positioning modes, 16-bit negative status codes) over the system's file
   calls, 64-bit size and position calls, and the path and string utilities.

   Paths use '/'; every utility also takes '\' as a separator. Text is
   single-byte or UTF-8; only when the interface script is a double-byte one
   does a separator byte that is the second byte of a double-byte character
   not count as a separator. The calls may be made from any thread; the
   open-file budget (global slot 239) is a plain slot, kept on the main
   thread in practice. */
#ifndef LUMACORE_FILES_H
#define LUMACORE_FILES_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

enum { kFSSpecPathBytes = 260 };

/* An FSSpec, naming one file: the engine writes 0 in both numbers and uses only
   the zero-terminated full path. Packed, 266 bytes. A path that is not
   terminated within its 260 bytes is refused by every call. */
#pragma pack(push, 1)
typedef struct FSSpec {
  int16_t vRefNum;
  int32_t parID;
  char name[kFSSpecPathBytes];
} FSSpec;
#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(FSSpec) == 266, "FSSpec is 266 bytes");
LUMA_STATIC_ASSERT(offsetof(FSSpec, parID) == 2, "FSSpec.parID at 2");
LUMA_STATIC_ASSERT(offsetof(FSSpec, name) == 6, "FSSpec.name at 6");

/* Status codes of the file layer (fnfErr, -43, is in "lumacore/types.h"). */
enum {
  readErr = -19,          /* the system refused a read */
  writErr = -20,          /* the system refused a write */
  openErr = -23,          /* open failure without a more precise cause */
  nsvErr = -35,           /* no such volume or device */
  ioErr = -36,            /* input/output error */
  dskFulErr = -34,        /* no room left on the volume */
  eofErr = -39,           /* end of file reached, nothing read */
  posErr = -40,           /* a seek was refused (before the start, bad mode) */
  tmfoErr = -42,          /* too many files open */
  wPrErr = -44,           /* volume write-protected */
  paramErr = -50,         /* a null address where one is needed */
  permErr = -54,          /* permission denied, file busy or locked */
  fileTooLargeErr = -2125 /* a size or position that does not fit 32 bits */
};

/* Positioning modes of SetFPos. */
enum {
  fsFromStart = 1,
  fsFromLEOF = 2, /* from the end; a positive offset counts back */
  fsFromMark = 3  /* from the current position */
};

/* Permission of FSpOpenDF that opens for reading and writing. */
enum { fsRdWrPerm = 3 };

/* A file reference is the file descriptor as a 32-bit value. */
enum { kNoFileRef = -1 };

/* ---- Error translation ---- */

/* The layer's code for a system error number (errno on Linux): 0 -> 0;
   ENOENT, ENOTDIR -> -43; EMFILE, ENFILE -> -42; EACCES, EPERM, EBUSY,
   ETXTBSY, EAGAIN (a lock held elsewhere) -> -54; ENXIO, ENODEV -> -35;
   EROFS -> -44; anything else -> defaultCode. */
LUMA_API OSErr ScTranslateError(int32_t systemError, OSErr defaultCode);

/* ---- Creating and deleting ---- */

/* Create the file, or truncate an existing one (mode 0666 less the umask),
   then close it. 0, or the untranslated errno: EINVAL for a null path or
   FSSpec, ENAMETOOLONG for an FSSpec path not terminated within 260 bytes.
   The volume and folder numbers are ignored; so are creator and type. */
LUMA_API int32_t HCreate(int16_t vRefNum, int32_t dirID, const char *path);
LUMA_API int32_t FSpCreate(const FSSpec *spec);
LUMA_API int32_t scCreate(const FSSpec *spec, FourCC creator, FourCC fileType);
/* Delete the file: 1, or -1 when it cannot be deleted (also for null). */
LUMA_API int16_t HDelete(int16_t vRefNum, int32_t dirID, const char *path);
LUMA_API int16_t FSpDelete(const FSSpec *spec);

/* ---- Opening and closing ---- */

/* Open an existing file. HOpen: permission 0 or 0xFF reads, any other value
   reads and writes. FSpOpenDF: fsRdWrPerm reads and writes, any other value
   reads. A failed open is tried once more (Linux has no sharing modes to
   relax, so both attempts are the same plain open). Directories are refused.
   On failure *refNum = -1 and the result is ScTranslateError(errno of the
   first attempt, -23); a null path or FSSpec gives -43, an FSSpec path not
   terminated within 260 bytes -23. A null refNum gives -50 and opens
   nothing. Each successful open takes one from the
   open-file budget (slot 239); the budget never refuses an open. */
LUMA_API OSErr HOpen(int16_t vRefNum, int32_t dirID, const char *path, uint8_t permission, int32_t *refNum);
LUMA_API OSErr FSpOpenDF(const FSSpec *spec, uint8_t permission, int32_t *refNum);
/* 0, or -36 when the system reports an error. The budget rises by one
   whenever the descriptor is released, which Linux does even when close
   reports an error; a reference that is no open file leaves it alone. */
LUMA_API OSErr FSClose(int32_t refNum);

/* ---- Reading, writing, positioning ---- */

/* Read up to *count bytes at the current position. *count 0: 0, nothing
   read. Nothing read at the end: *count = 0, -39. Otherwise *count = bytes
   read and 0 (a short read is no error). -19 when the system refuses or
   *count is negative; -50 for a null count, or a null buffer with a
   non-zero count. */
LUMA_API OSErr FSRead(int32_t refNum, int32_t *count, void *buffer);
/* Write *count bytes: 0; 1 when fewer were written (*count = bytes
   written); -20 when the system refuses or *count is negative; -50 for a
   null count, or a null buffer with a non-zero count. */
LUMA_API OSErr FSWrite(int32_t refNum, int32_t *count, const void *buffer);
/* Move the position: 0, or -40 when the system refuses the seek (before
   the start of the file, a bad reference) or the mode is not 0 (from the
   start), fsFromStart, fsFromLEOF or fsFromMark. */
LUMA_API OSErr SetFPos(int32_t refNum, int16_t posMode, int32_t posOff);
/* The current position / the size, as 32 bits (from 2 GB up to 4 GB read
   them unsigned): 0; -2125 from 4 GB on (*out unchanged); -36 when the
   system refuses; -50 for a null address. */
LUMA_API OSErr GetFPos(int32_t refNum, int32_t *filePos);
LUMA_API OSErr GetEOF(int32_t refNum, int32_t *logEOF);
/* The full size: 0, or -1 (also for a null address). */
LUMA_API int16_t GetFileSize64(int32_t refNum, int64_t *size);
/* Move by *distance (null: 0) from the start (0), the current position (1)
   or the end (2); the new position goes to *newPosition unless it is null.
   0, or -1 for a refused seek or another method. */
LUMA_API int16_t SetFilePointer64(int32_t refNum, const int64_t *distance, int64_t *newPosition,
                                  uint32_t moveMethod);
/* Write / read *count bytes at the current position; *count becomes the
   number transferred. 0, or 1 on failure, when fewer bytes were
   transferred, or for a null count (or null buffer with bytes to move). */
LUMA_API int16_t ScWrite(int32_t refNum, const void *buffer, uint32_t *count);
LUMA_API int16_t ScRead(int32_t refNum, void *buffer, uint32_t *count);
/* Seek to *position from the start, then write / read count bytes. 0, or 1
   when the seek, the transfer or its length fails (also for a null
   position, or a null buffer with bytes to move). */
LUMA_API int16_t ScPWrite(int32_t refNum, const void *buffer, uint32_t count, const int64_t *position);
LUMA_API int16_t ScPRead(int32_t refNum, void *buffer, uint32_t count, const int64_t *position);

/* The four-character type of the FSSpec's path, from its extension; 0 when
   unknown or for null. */
LUMA_API FourCC FSSpecToFileType(const FSSpec *spec);
/* 1 when the system can report the file's status, else 0 (also for null). */
LUMA_API int16_t exists(const char *path);
/* Modification time, in seconds since 1 January 1970, of the file of that
   number in the media file table; 0 when there is no such file or its
   status cannot be read. 64-bit, so that it outlasts 2038. */
LUMA_API int64_t FileModificationDate(int16_t fileID);

/* ---- Path and string utilities ----
   A path splits into a drive (the first two characters when the second is
   ':'), a directory (up to and including the last separator), a base name
   and an extension (from the last '.' of the file name, unless that dot is
   the name's first character). Output buffers of paths hold 260 bytes: a
   result that does not fit is refused, leaving an empty string, and never
   cut short. Null arguments do nothing (or return null / 0). */

/* The file name inside the path (after the last separator, else after the
   drive); null for null. Like strrchr, it points into the caller's text. */
LUMA_API char *FileNameFromPath(const char *path);
/* out = drive + directory without its final separator ("/a/b.txt" -> "/a",
   "C:\a\b.txt" -> "C:\a"); the drive alone, or "", without a directory;
   "/" for a file in the root directory. */
LUMA_API void DirNameFromPath(const char *path, char *out);
/* The extension's dot inside the path, or null when there is none. */
LUMA_API char *FindExtension(const char *path);
/* Cut the path at the extension's dot. */
LUMA_API void ChopExtension(char *path);
/* Cut a path that has a directory before its file name, with the last
   separator ("/a/b" -> "/a", "/b" -> "/"); a bare name is left unchanged. */
LUMA_API void ChopFileName(char *path);
/* Copy the string into destination (260 bytes). */
LUMA_API void TitleString(const char *source, char *destination);
/* Compares two texts without regard to ASCII case: < 0, 0 or > 0 as a sorts
   before, equal to or after b. Null sorts before any text. */
LUMA_API int16_t scCompareString(const char *a, const char *b);
/* Delete every '&' of the text, keeping the character that follows one, so
   "&&" leaves one '&'. With a double-byte interface script, first remove
   one accelerator group "(&x)". */
LUMA_API void RemoveAmpersands(char *text);
/* Replace the first space by a zero byte: 1 when there was one, else 0. */
LUMA_API int16_t NullSpace(char *text);
/* Take the first name of a multiple-selection list (folder, 0, name, 0,
   name, 0, ..., 0, 0): out (260 bytes) = folder + '/' (unless the folder
   ends in a separator) + name, and the name leaves the list. 1 while a name
   was delivered; 0, with out empty and the list unchanged, when the list
   holds no name or the path would not fit. */
LUMA_API int16_t parsename(char *list, char *out);
/* A text longer than 8 characters is cut to 8, and each of its characters
   2 ... 8 that is not A-Z, a-z, 0-9, '!', '-', '_' or 8 becomes '_'. */
LUMA_API void StringToFileName(char *text);
/* In a file-dialog filter pair (description, 0, pattern, 0): the text after
   the last '.' of the pattern; the pattern's end when it has no '.'. */
LUMA_API char *DefExtFromFilter(const char *filter);
/* out (4 bytes) = the first 3 characters of the file's base name, padded
   with spaces and never ending inside a character; "" for no such file. */
LUMA_API void GetBaseName(int16_t fileID, char *out);

/* Length-prefixed strings: a length byte, then up to 255 characters. A
   zero-terminated string of more than 255 characters becomes the empty
   length-prefixed string. Outputs hold 256 bytes. */
LUMA_API void CopyPascalStringToC(const unsigned char *pascal, char *out);
LUMA_API void CopyCStringToPascal(const char *text, unsigned char *out);
/* In place; both return their argument. */
LUMA_API unsigned char *c2pstr(char *text);
LUMA_API char *p2cstr(unsigned char *pascal);

/* Reverse the byte order in place; any alignment. */
LUMA_API void SwapShort(int16_t *value);
LUMA_API void SwapLong(int32_t *value);
/* Global slot 338. */
LUMA_API int32_t isMMX(void);

LUMA_EXTERN_C_END

#endif
