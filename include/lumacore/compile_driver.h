/* The compile driver: renders the timeline, or one clip, into an output
   file through a compiler (lumacore/compiler_host.h). It works on a private
   copy of the project settings, validated for the kind of output, which it
   installs as the global settings (slot 342) while the compiler runs; the
   compiler pulls rendered frames and mixed audio through the callbacks of
   its standard parameters. Afterwards the global state is restored on
   every return: slots 93, 290 and 342 as they were, the progress window
   closed, the temporary frames purged, the copy disposed with its private
   blocks.

   Frames of an export count in the export time base: the caller's, else
   the clip's, else the settings' video rate. Frame n lies at n export
   frames from the start of the range; on the timeline it is that time
   converted to the timeline's time base (the project's: the settings'
   general scale and samplesize) plus the start offset.

   Main thread only; one compile at a time (a compile started from inside
   another's callback keeps the outer one's session). */
#ifndef LUMACORE_COMPILE_DRIVER_H
#define LUMACORE_COMPILE_DRIVER_H

#include "lumacore/files.h"
#include "lumacore/memory.h"
#include "lumacore/time.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* Results beside the compiler's own (lumacore/compilers.h): 0, compStopped
   and 3 count as written; everything else leaves no output file. */
enum {
  kCompileNothingDone = 1,      /* no compiler, subtype or compressor; no output chosen; cancelled */
  kCompileWrittenWithNote = 3,  /* the compiler's "written" with a remark */
  kCompileNoFrames = -2150,     /* the range holds no frame */
  kCompileNoRenderer = -2151,   /* the timeline's renderer or mixer is not installed */
  kCompileTooLarge = -2152      /* the frame size is outside the compiler's limits */
};

/* The part of the timeline an export renders, in frames of the export time
   base: `first` frames after the timeline's start (after the clip's in
   point for a clip), `count` frames long; a count of 0 or below is "to the
   end". Stored in the settings' export run area as the caller's values. */
typedef struct CompileRange {
  int32_t first;
  int32_t count;
} CompileRange;

/* Renders into a file: output (null: the settings' output file, which must
   then be named), the clip (0: the timeline), the timeline (a Handle of
   track records; 0: the one the first composition window answers for
   message 10010), the export time base (null: see above), the settings
   (null: the default movie export settings of slot 349, else the global
   ones with forcerecomp cleared) and the range. 0, compStopped or 3 when
   written; kCompileNothingDone; the compiler's error; a file error; or one
   of the codes above. A numbered still sequence (CompilerExportStill)
   writes one file a frame, named by CompileStillFileName. */
LUMA_API int32_t CompilerDoCompile(const FSSpec *output, int32_t clipID, intptr_t timeline, const TDB *timeBase,
                                   Handle settings, int32_t first, int32_t count);
/* The same for stills (settings validated for still export; one file a
   frame, numbered when the range holds more than one), sound only (audio
   export: video off) and custom compilers (selector compExportCustom with
   the caller's record as its second argument). */
LUMA_API int32_t CompilerExportStill(const FSSpec *output, int32_t clipID, intptr_t timeline, const TDB *timeBase,
                                     Handle settings, int32_t first, int32_t count);
LUMA_API int32_t CompilerExportAudio(const FSSpec *output, int32_t clipID, intptr_t timeline, const TDB *timeBase,
                                     Handle settings, int32_t first, int32_t count);
LUMA_API int32_t CompilerExportCustom(const FSSpec *output, int32_t clipID, intptr_t timeline, const TDB *timeBase,
                                      Handle settings, int32_t first, int32_t count, void *callerRecord);

/* The name of frame `index` of a still sequence whose output is `path`:
   the index in `digits` digits (at least 4, more when the sequence needs
   them) before the extension: "out.bmp", 7, 4 gives "out0007.bmp". 0, or
   paramErr when the name would not fit kFSSpecPathBytes. */
LUMA_API OSErr CompileStillFileName(const char *path, int32_t index, int32_t digits, char *out);

/* ---- Settings from clips and default export names ------------------------- */

/* Gives the settings (null: the global block) the clip's frame size, frame
   rate and sound format as its file describes them; a clip without video
   turns video off and one without sound turns sound off. 0; -50 for an
   unknown clip; the importer's error. */
LUMA_API OSErr SettingsFromClip(int32_t clipID, Handle settings);
/* Names the output of the default export settings (slots 349, 350, 351 and
   404) after the media file, in the folder of the project that links to
   it: an export of that project proposes to write over the media file it
   came from. */
LUMA_API void SetupProjectDefaultExportName(const char *mediaFile, const char *project);
/* Clears those names: a project opened anew proposes no earlier output. */
LUMA_API void ResetProjectDefaultExportNames(void);

LUMA_EXTERN_C_END

#endif
