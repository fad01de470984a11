/* Timecode and time display: the time-format value and its list order, times
   of a time base shown and typed as frames, SMPTE timecode (24, 25, 30 and
   30 drop-frame) or feet and frames, the timecode record and its 32-bit BCD
   word, and the byte-size and decimal displays that share the number rules.
   No operation here fails: out-of-range fields are zeroed or carried, unknown
   kinds display "----", unreadable text gives the fields read so far. */
#ifndef LUMACORE_TIMECODE_H
#define LUMACORE_TIMECODE_H

#include "lumacore/time.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- Time formats ---------------------------------------------------- */

/* A time format packs a rate, a kind and display bits in 32 bits. The rate
   is frames per second for timecode (2997 counts as 30, 0 as 1) and frames
   per foot for feet and frames. */
enum {
  kTimeFormatRateMask = 0xFFFF,
  kTimeFormatKindMask = 0xF0000,
  kTimeFormatFrames = 0x10000,
  kTimeFormatNonDrop = 0x20000,
  kTimeFormatDropFrame = 0x40000,
  kTimeFormatFeetFrames = 0x80000,
  kTimeFormatHourUnits = 0x100000,   /* show the hour units digit and its separator */
  kTimeFormatHourTens = 0x200000,    /* show the hour tens digit */
  kTimeFormatSecondsOnly = 0x800000, /* omit hours and minutes */
  kTimeFormatStrip = 0x1000000       /* strip leading zeros, spaces and separators */
};

/* The seven formats offered in lists, by list index 0 ... 6: timecode at 24,
   25, 30 drop-frame and 30, frames, feet and frames at 40 and 16 per foot. */
enum { kTimeFormatListCount = 7 };
LUMA_API int32_t TimeFormatToListIndex(int32_t format);
/* 0 for an index outside 0 ... 6. */
LUMA_API int32_t ListIndexToTimeFormat(int32_t index);
/* The format after this one in list order, wrapping from the last to the first. */
LUMA_API int32_t NextTimeFormat(int32_t format);
/* The time format of the clip's media file. */
LUMA_API int32_t ClipTimeFormat(int32_t clipID);

/* ---- Times of a time base as text ------------------------------------ */

/* Size of the text buffers of ScTimecodeToStr, FormatTimecode and Time2Str. */
enum { kTimecodeTextSize = 32 };

/* Shows a time given in ticks of the time base; noErr. A time base with a
   zero scale, a null time base or an unknown kind shows "----". */
LUMA_API OSErr ScTimecodeToStr(int32_t value, const TDB *timeBase, int32_t format, char *out);
LUMA_API OSErr TimecodeToStr(int32_t value, const TDB *timeBase, int32_t format, char *out);
/* Reads display text into ticks of the time base; a leading '-' negates. */
LUMA_API int32_t ScStrToTimecode(const char *text, int32_t format, const TDB *timeBase);
LUMA_API int32_t StrToTimecode(const char *text, int32_t format, const TDB *timeBase);

/* ---- Timecode records and BCD words ---------------------------------- */

enum { kTimecodeStandard25 = 0, kTimecodeStandard30 = 1, kTimecodeStandard24 = 2 };

/* A timecode as a frame count. Drop-frame exists at 30 frames per second
   only: a record with dropFrame set counts at 30 whatever its standard. */
typedef struct TimecodeValue {
  int32_t frames;    /* frames since 00:00:00:00 */
  uint8_t dropFrame; /* 1: drop-frame */
  uint8_t standard;  /* kTimecodeStandard...; others count as 30 */
} TimecodeValue;
LUMA_STATIC_ASSERT(sizeof(TimecodeValue) == 8, "TimecodeValue is 8 bytes");
LUMA_STATIC_ASSERT(offsetof(TimecodeValue, dropFrame) == 4 && offsetof(TimecodeValue, standard) == 5,
                   "TimecodeValue fields");

/* Binary-coded decimal timecode, from bit 0: 2 bits kept, hour tens (2),
   hour units (4), 1 kept, minute tens (3), minute units (4), 1 kept, second
   tens (3), second units (4), 1 kept, drop-frame flag, frame tens (2),
   frame units (4). The kept bits belong to the word's owner. */
typedef uint32_t TimecodeBCD;
enum {
  kTimecodeBCDKeptBits = 0x01010103,
  kTimecodeBCDDropFrame = 0x02000000
};

/* Size of the "HH:MM:SS:FF" buffers of BinToStr and BcdToStr. */
enum { kClockTextSize = 12 };

/* Timecode text with an optional rate after a space, "01:02:03:04 [25]";
   ';' separators mean drop-frame; without a rate the project's is used.
   Returns out (null for a null out). */
LUMA_API TimecodeValue *ParseTimecode(const char *text, TimecodeValue *out);
/* "HH:MM:SS:FF", ';' separators when drop-frame, " [25]" or " [24]" after. */
LUMA_API void FormatTimecode(const TimecodeValue *value, char *out);
/* The drop flag counts at the 30 standard only. */
LUMA_API void StrToBin(const char *text, TimecodeValue *out, Boolean drop, int32_t standard);
/* "HH:MM:SS:FF" with ':' separators, the count wrapped into one day. */
LUMA_API void BinToStr(const TimecodeValue *value, char *out);
/* Reads up to four groups from the right: frames, seconds, minutes, hours.
   The text is not changed. */
LUMA_API void StrToBcd(const char *text, TimecodeBCD *word, int32_t standard);
/* Keeps the word's kept bits; noDropAdjust keeps the dropped labels 00 and 01
   of drop-frame minutes instead of showing them as the previous minute. */
LUMA_API void BinToBcd(const TimecodeValue *value, TimecodeBCD *word, Boolean noDropAdjust);
LUMA_API void BcdToStr(TimecodeBCD word, char *out);
LUMA_API void BcdToBin(TimecodeBCD word, TimecodeValue *out, int32_t standard);

/* The 16-bit format of Str2Time and Time2Str: the frame rate in bits 0-14
   (30, 25, anything else 24) and drop-frame in bit 15. */
enum { kTime16DropFrame = 0x8000, kTime16RateMask = 0x7FFF };
/* Display flags of Time2Str. */
enum {
  kTime2StrMark = 1,       /* prefix the mark string of the engine */
  kTime2StrHours = 2,      /* keep the hours */
  kTime2StrHourUnits = 4   /* without kTime2StrHours: keep the hour units digit */
};
/* Reads at most 63 characters of the text. */
LUMA_API int32_t Str2Time(const char *text, int32_t length, uint16_t format);
/* out holds kTimecodeTextSize bytes; a mark string too long for it is left out. */
LUMA_API void Time2Str(int32_t frames, char *out, uint16_t format, int32_t flags);

/* ---- Sizes and decimal numbers --------------------------------------- */

/* Size of the text buffers below. The decimal separator is the locale's,
   from global slot 67 ("." when it holds 0). */
enum { kNumberTextSize = 48 };

/* Bytes below 1024 as a count, else in KB, MB, GB or TB (the largest the
   count reaches) with at most 3, 6, 9 or 12 truncated decimals. */
LUMA_API void ScBytes64ToStr(int64_t count, char *out, int32_t decimals);
/* The same for a count held in a double (whole bytes; saturates at 64 bits). */
LUMA_API void ScBytesFToStr(double count, char *out, int32_t decimals);
/* Truncated to a whole number for decimals 0, else rounded half away from
   zero to at most 9 decimals; saturates at 64 bits. */
LUMA_API void ScFloatToStr(double x, char *out, int32_t decimals);

LUMA_EXTERN_C_END

#endif
