/* Project settings: how the timeline is rendered and written (the compiler
   and file type, the time base, frame size and compression, the audio
   format, data rate and key frames, rendering options, special processing,
   capture). One settings block is the project's (global slot 342); the
   default export settings live in slots 349, 350, 351 and 404; every export
   works on a copy, which the compiler reads through slot 342 while it runs.

   A settings block is a Handle of one ProjectSettings: nine records in a
   fixed order, each with the fields of its descriptor in order, laid out
   naturally (so a private block is a full-width pointer), then the export
   run area that only an export fills. The private blocks are pointer blocks
   (NewPtr) of plug-in settings, owned by the block: copies duplicate them,
   clean-up disposes them.

   The same records have a packed 32-bit form, the 1966-byte settings
   image, in which the preferences file keeps a block; pointers are written
   there as 0 and the private blocks stored apart (psetPackSettingsImage).
   The project file stores each record as a section of text through its
   descriptor (psetGetSettingsSection, the psetFind...Packing size tables). */
#ifndef LUMACORE_PROJECT_SETTINGS_H
#define LUMACORE_PROJECT_SETTINGS_H

#include "lumacore/files.h"
#include "lumacore/time.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- The records ----------------------------------------------------------
   Field names are those of the descriptors; "C" fields are bytes, "L"
   fields longs, "Y" fields private pointer blocks. */

typedef struct SettingsGeneral {    /* 'PTYP' "LLYLLLLLLLCLLY" */
  FourCC filetype;                  /* the compiler, by file type and class */
  FourCC classid;
  Ptr compilerprefs;
  int32_t samplesize;               /* the project time base: ticks per frame */
  int32_t scale;                    /* and per second */
  int32_t timeformat;               /* the packed time display format */
  int32_t projectlength;            /* the longest project, in ticks */
  int32_t doaudio;
  int32_t dovideo;
  int32_t range;                    /* which part of the timeline an export renders */
  uint8_t openwhendone;             /* open the result when written */
  int32_t reserved1;                /* non-zero: beep when an export is written */
  int32_t reserved2;
  Ptr playmodprefs;
} SettingsGeneral;

typedef struct SettingsVideo {      /* 'PVID' "LYLLLLLLLCLLLL[256]" */
  FourCC subtype;                   /* the compressor */
  Ptr subtypeprefs;
  int32_t width;
  int32_t height;
  int32_t samplesize;               /* the output frame rate */
  int32_t scale;
  int32_t quality;                  /* 0 ... 100, or -1 for none */
  int32_t depth;                    /* bits per pixel */
  int32_t fieldtype;                /* 0 whole frames; 1, 2 the two field orders */
  uint8_t aspect43;
  int32_t paletteType;
  int32_t pixelAspect;              /* numerator << 16 | denominator */
  int32_t reserved2;
  int32_t palette[256];
} SettingsVideo;

typedef struct SettingsAudio {      /* 'ASET' "LLLCLLCCLLY" */
  FourCC subtype;                   /* the compressor; 'RAW ' for PCM */
  int32_t audrate;                  /* samples per second */
  int32_t audsamplesize;            /* 1: 16-bit, 0: 8-bit */
  uint8_t audstereo;
  int32_t interleave;
  int32_t resampleQ;                /* resampling quality 0 ... 2 */
  uint8_t dither;
  uint8_t logfade;
  int32_t previewmintracks;
  int32_t previewminfilters;
  Ptr subtypeprefs;
} SettingsAudio;

typedef struct SettingsDataRate {   /* 'DRAT' "LLLCCLL" */
  int32_t datarate;
  int32_t comppct;
  int32_t forcerecomp;              /* recompress always */
  uint8_t usedatarate;
  uint8_t usecomppct;
  int32_t reserved1;
  int32_t reserved2;
} SettingsDataRate;

typedef struct SettingsKeyFrames {  /* 'KFRM' "LCCCCLL" */
  int32_t keyframeevery;
  uint8_t atmarkers;
  uint8_t atedits;
  uint8_t dokeyframeevery;
  uint8_t framesatmarkers;
  int32_t reserved1;
  int32_t reserved2;
} SettingsKeyFrames;

typedef struct SettingsRendering {  /* 'RENO' "CCCCLL" */
  uint8_t ignorevidfilters;
  uint8_t ignoreaudfilters;
  uint8_t ignorerubberbands;
  uint8_t expandstills;
  int32_t useRamPrvw;
  int32_t reserved2;
} SettingsRendering;

typedef struct SettingsSpecial {    /* 'SPRC' "LLLLLCCCCLL" */
  int32_t cropleft;
  int32_t cropright;
  int32_t croptop;
  int32_t cropbottom;
  int32_t gamma;
  uint8_t resizetocroprect;
  uint8_t noisefilter;
  uint8_t predinterlace;
  uint8_t bestresize;
  int32_t reserved1;
  int32_t reserved2;
} SettingsSpecial;

typedef struct SettingsCapture {    /* 'PCAP' "LLLLLLCCCCCCCCCLLLLLLCYLL" */
  FourCC filetype;                  /* the record module, by file type and class */
  FourCC classID;
  int32_t scale;
  int32_t samplesize;
  int32_t width;
  int32_t height;
  uint8_t constrain;
  uint8_t useframesize;
  uint8_t abortondrops;
  uint8_t reportdrops;
  uint8_t decodeburnedtc;
  uint8_t usecaplimit;
  uint8_t log;
  uint8_t capvid;
  uint8_t capaud;
  int32_t preroll;
  int32_t caplim;
  int32_t tcoffset;
  FourCC subtype;                   /* the capture audio format */
  int32_t audrate;
  int32_t audsamplesize;
  uint8_t audstereo;
  Ptr capprefs;
  int32_t reserved1;
  int32_t reserved2;
} SettingsCapture;

typedef struct SettingsCaptureInfo { /* 'PCPI' "LLLLLL" */
  int32_t capinfovalid;
  FourCC capvidsubtype;
  int32_t capdepth;
  int32_t cappixelaspect;
  int32_t capfieldtype;
  int32_t capquality;
} SettingsCaptureInfo;

/* Filled by an export for its duration; never stored in a project. */
typedef struct SettingsExportRun {
  int32_t clipID;                   /* the clip being exported; 0 for a timeline */
  intptr_t timeline;                /* the caller's timeline value */
  TDB timeBase;                     /* the export time base */
  FSSpec output;                    /* the output file; an empty name: none chosen yet */
  int32_t callerValue1;
  int32_t callerValue2;
} SettingsExportRun;

typedef struct ProjectSettings {
  int32_t reserved;                 /* 0 */
  SettingsGeneral general;
  SettingsVideo video;
  SettingsAudio audio;
  SettingsDataRate datarate;
  SettingsKeyFrames keyframes;
  SettingsRendering rendering;
  SettingsSpecial special;
  SettingsCapture capture;
  SettingsCaptureInfo captureinfo;
  SettingsExportRun exportrun;
} ProjectSettings;

LUMA_STATIC_ASSERT(sizeof(SettingsGeneral) == 64 && offsetof(SettingsGeneral, compilerprefs) == 8 &&
                       offsetof(SettingsGeneral, openwhendone) == 44 && offsetof(SettingsGeneral, playmodprefs) == 56,
                   "general record, 64-bit layout");
LUMA_STATIC_ASSERT(sizeof(SettingsVideo) == 1088 && offsetof(SettingsVideo, subtypeprefs) == 8 &&
                       offsetof(SettingsVideo, width) == 16 && offsetof(SettingsVideo, depth) == 36 &&
                       offsetof(SettingsVideo, aspect43) == 44 && offsetof(SettingsVideo, palette) == 60,
                   "video record, 64-bit layout");
LUMA_STATIC_ASSERT(sizeof(SettingsAudio) == 48 && offsetof(SettingsAudio, audstereo) == 12 &&
                       offsetof(SettingsAudio, resampleQ) == 20 && offsetof(SettingsAudio, dither) == 24 &&
                       offsetof(SettingsAudio, subtypeprefs) == 40,
                   "audio record, 64-bit layout");
LUMA_STATIC_ASSERT(sizeof(SettingsDataRate) == 24 && sizeof(SettingsKeyFrames) == 16 &&
                       sizeof(SettingsRendering) == 12 && sizeof(SettingsSpecial) == 32 &&
                       sizeof(SettingsCaptureInfo) == 24,
                   "records without pointers keep their packed sizes but for alignment");
LUMA_STATIC_ASSERT(sizeof(SettingsCapture) == 80 && offsetof(SettingsCapture, constrain) == 24 &&
                       offsetof(SettingsCapture, capaud) == 32 && offsetof(SettingsCapture, preroll) == 36 &&
                       offsetof(SettingsCapture, subtype) == 48 && offsetof(SettingsCapture, audstereo) == 60 &&
                       offsetof(SettingsCapture, capprefs) == 64,
                   "capture record, 64-bit layout");
LUMA_STATIC_ASSERT(offsetof(SettingsExportRun, timeline) == 8 && offsetof(SettingsExportRun, timeBase) == 16 &&
                       offsetof(SettingsExportRun, output) == 28 && offsetof(SettingsExportRun, callerValue1) == 296,
                   "export run area, 64-bit layout");
LUMA_STATIC_ASSERT(offsetof(ProjectSettings, general) == 8 && offsetof(ProjectSettings, video) == 72 &&
                       offsetof(ProjectSettings, audio) == 1160 && offsetof(ProjectSettings, datarate) == 1208 &&
                       offsetof(ProjectSettings, keyframes) == 1232 && offsetof(ProjectSettings, rendering) == 1248 &&
                       offsetof(ProjectSettings, special) == 1260 && offsetof(ProjectSettings, capture) == 1296 &&
                       offsetof(ProjectSettings, captureinfo) == 1376 && offsetof(ProjectSettings, exportrun) == 1400 &&
                       sizeof(ProjectSettings) == 1704,
                   "the settings block, 64-bit layout");

/* ---- The settings image (the packed 32-bit form) ------------------------- */

enum {
  kSettingsImageBytes = 1966,
  /* Offsets of the records in the image. */
  kSettingsImageGeneral = 4,
  kSettingsImageVideo = 57,
  kSettingsImageAudio = 1132,
  kSettingsImageDataRate = 1167,
  kSettingsImageKeyFrames = 1189,
  kSettingsImageRendering = 1205,
  kSettingsImageSpecial = 1217,
  kSettingsImageCapture = 1249,
  kSettingsImageCaptureInfo = 1319,
  kSettingsImageExportRun = 1395,
  kSettingsImageOutput = 1417       /* the export's output FSSpec */
};

/* The private blocks, in the order in which the preferences file keeps
   them (the image's pointer fields at 12, 61, 1307, 53 and 1163). */
enum {
  kSettingsCompilerPrefs = 0,
  kSettingsVideoSubtypePrefs = 1,
  kSettingsCapturePrefs = 2,
  kSettingsPlayModPrefs = 3,
  kSettingsAudioSubtypePrefs = 4,
  kSettingsPrivateBlockCount = 5
};

/* Writes the block's image (kSettingsImageBytes): the records at their
   packed offsets, 0 in every pointer field, in the two unused areas and
   in the export run area but for its time base, output file and caller
   values. paramErr for a null address or a block of another size. */
LUMA_API OSErr psetPackSettingsImage(Handle block, void *image);
/* Fills the block from an image: its private blocks are disposed, the
   records are read, the pointer fields and the export's clip and timeline
   are left null (the private blocks are set apart, psetSetPrivateBlock). */
LUMA_API OSErr psetUnpackSettingsImage(const void *image, Handle block);
/* A private block, or null (also for an index outside 0 ... 4). */
LUMA_API Ptr psetGetPrivateBlock(Handle block, int32_t which);
/* Gives the block a private block (a pointer block, or null), disposing the
   one it had. paramErr for a bad block or index. */
LUMA_API OSErr psetSetPrivateBlock(Handle block, int32_t which, Ptr data);

/* ---- Descriptors ---------------------------------------------------------- */

/* One record as the project file stores it: a section of text with its
   tag, type string and field names, read and written through the size
   table (the bytes each field takes in ProjectSettings, alignment gaps
   included, ended by 0). Index 0 ... 8 in the stored order: general,
   video, audio, data rate, key frames, rendering, special processing,
   capture, capture information. */
typedef struct SettingsSection {
  FourCC tag;
  const char *types;
  const char *names;
  const int32_t *sizes;
  int32_t fieldCount;
  int32_t recordOffset;             /* in ProjectSettings */
  int32_t imageOffset;              /* in the settings image */
} SettingsSection;
enum { kSettingsSectionCount = 9 };
LUMA_API Boolean psetGetSettingsSection(int32_t index, SettingsSection *out);

/* Size tables (count entries and a closing 0; sizes may be null): the
   number of fields. */
LUMA_API int32_t psetFindProjectPacking(int32_t *sizes);
LUMA_API int32_t psetFindVideoPacking(int32_t *sizes);
LUMA_API int32_t psetFindAudioPacking(int32_t *sizes);
LUMA_API int32_t psetFindDataRatePacking(int32_t *sizes);
LUMA_API int32_t psetFindKeyFramesPacking(int32_t *sizes);
LUMA_API int32_t psetFindRenderingPacking(int32_t *sizes);
LUMA_API int32_t psetFindSpecialPacking(int32_t *sizes);
LUMA_API int32_t psetFindCapturePacking(int32_t *sizes);
LUMA_API int32_t psetFindCaptureInfoPacking(int32_t *sizes);

/* ---- Blocks ---------------------------------------------------------------- */

/* The video standard of the defaults, kVideoStandardNTSC or
   kVideoStandardPAL (lumacore/pixel_aspect.h): string 13 of list 1009,
   exactly "NTSC", "PAL" or "SECAM"; any other text is NTSC. */
LUMA_API int32_t psetVideoStandard(void);
/* Fills the block with the defaults of the video standard (its private
   blocks disposed first). */
LUMA_API OSErr psetSetDefaultSettings(Handle block);
/* The global block (slot 342), made with the defaults when the slot is
   empty; null only when it cannot be made. Also gives the time displays
   and the importer host their answers from the global block. */
LUMA_API Handle InitProjectSettings(void);
/* The global block, or null. */
LUMA_API Handle psetGetGlobalSetting(void);
/* Copies the block, duplicating every private block; the destination's own
   private blocks are disposed first. memFullErr when a duplicate cannot be
   made (that field is then null). */
LUMA_API OSErr psetCopyProjectSettings(Handle from, Handle to);
/* Disposes the private blocks (the fields become null). */
LUMA_API void psetCleanupProjectSettings(Handle block);
/* Disposes the block with its private blocks (an export's copy). */
LUMA_API void psetDisposeProjectSettings(Handle block);
/* A new copy of the global block, or null. */
LUMA_API Handle psetDupGlobalSettings(void);
/* Installs a copy of source in the slot (made when empty; its old private
   blocks disposed), without the source's export run area, which the source
   keeps. */
LUMA_API OSErr ReplaceGlobalSettings(int32_t slot, Handle source);

/* ---- Validation ------------------------------------------------------------
   Before a block is used for output it is brought into line with the
   compilers installed (global slots 339, 340 and 348) for a kind of
   output. A compiler serves the project (1), movie (2) and still (3)
   exports when it has a video subtype, audio export (4) when it has an
   audio compressor, custom export (5) when it is a custom compiler. */
enum {
  kSettingsForProject = 1,
  kSettingsForMovie = 2,
  kSettingsForStill = 3,
  kSettingsForAudio = 4,
  kSettingsForCustom = 5
};
/* Depths in a subtype's depth mask: depths 1, 2, 4, 8, 16 and 32 by the
   bit of their own value (60 is 4, 8, 16 and 32); depth 24 by bit 24. */
enum { kSubtypeDepth24 = 0x01000000 };
LUMA_API Boolean psetDepthInMask(int32_t depth, int32_t depthMask);
/* 0, or kSettingsNoCompiler when no compiler serves the kind (the
   compiler named stays; the other steps are taken). */
enum { kSettingsNoCompiler = 1 };
LUMA_API int32_t psetValidateProjectSettings(Handle block, int32_t kind);
/* The capture information as "not known". */
LUMA_API void psetInvalidateCaptureInfo(SettingsCaptureInfo *record);
/* Brings the capture audio format to one that the record module named by
   the capture record offers (nothing without such a module); null is the
   global block. */
LUMA_API OSErr psetRectifyCaptureSettings(Handle block);

/* ---- Reading from a project ------------------------------------------------
   The project file reads each section through its descriptor into the
   record: 0, 2 when the section is missing, 10 when it is shorter than the
   descriptor, or a file error. */
typedef int32_t (*SettingsSectionReader)(void *context, const SettingsSection *section, void *record);
/* Reads the nine sections into a block of defaults and installs it in
   place of the caller's (in every case). Short general, audio and capture
   sections and a missing capture information section are read as they are;
   a previewmintracks not above 0 becomes 3 (previewminfilters 1); the
   capture information is "not known" unless read. The first failure is
   returned, and the sections after it are not read. */
LUMA_API int32_t psetReadProjectSettings(Handle block, SettingsSectionReader reader, void *context);

/* ---- Accessors ---------------------------------------------------------------
   A null block is the global block; without one, the answers are those of
   a fresh block. Setters change the block named (nothing without one). */
LUMA_API int32_t psetGetOutWidth(Handle block);
LUMA_API int32_t psetGetOutHeight(Handle block);
LUMA_API int32_t psetGetPixelAspectRatio(Handle block);
LUMA_API int32_t psetGetFieldType(Handle block);
LUMA_API Boolean psetIsStereo(Handle block);
LUMA_API Boolean psetIs16BitAudio(Handle block);
LUMA_API int32_t psetGetAudRate(Handle block);
LUMA_API Boolean psetDoVideo(Handle block);
LUMA_API Boolean psetDoAudio(Handle block);
LUMA_API FourCC psetGetVideoFileType(Handle block);
LUMA_API FourCC psetGetClassID(Handle block);
LUMA_API int32_t psetGetTimeFormat(Handle block);
LUMA_API void psetSetTimeFormat(Handle block, int32_t format);
LUMA_API Boolean psetRecompressAlways(Handle block);
LUMA_API int32_t psetGetProjectScale(Handle block);
LUMA_API int32_t psetGetProjectSampleSize(Handle block);
LUMA_API Boolean psetGetCapAudio(Handle block);
LUMA_API void psetSetCapAudio(Handle block, Boolean on);
LUMA_API Boolean psetGetCapVideo(Handle block);
LUMA_API void psetSetCapVideo(Handle block, Boolean on);
LUMA_API FourCC psetGetCapFileType(Handle block);
/* Whether the media file's pictures have the block's output frame size and
   rate, so that they can be written without being scaled or re-timed. */
LUMA_API Boolean FileMatchesVideoSettings(int16_t fileID, Handle block);

LUMA_EXTERN_C_END

#endif
