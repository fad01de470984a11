/* The importer host: the engine's operations over importers and
   media-access modules (lumacore/importers.h has the records they
   exchange). A media file's importer key names its plug-in in the method
   table of global slot 3; a key registered from an importer ('IMPT') is
   called through the importer interface, any other through the media-access
   interface. fileID is a media file table index. Results pass the plug-in's
   own result through unless said otherwise; the host's own are
   kImportNothingToDo (1), kImportNoPlugin (2), kImportUnknownFile (5) and
   kImportOpenFailed (-19). Main thread only: slot 333 names the plug-in
   being called, so calls never overlap. */
#ifndef LUMACORE_IMPORTER_HOST_H
#define LUMACORE_IMPORTER_HOST_H

#include "lumacore/importers.h"
#include "lumacore/media_files.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- Start and end -------------------------------------------------------- */

/* Installs the host's answers to plug-in discovery and the media file table;
   called at start-up before AddPlugins. */
LUMA_API void InitImporters(void);
/* Shutdown: imShutdown to every importer and selector 11 to every
   media-access module of the method table; then the modules, which stay
   loaded from their first call, are let go and the capability table (slot
   330) is disposed. */
LUMA_API void DrawCleanup(void);

/* ---- Importers and their capabilities --------------------------------------- */

/* True when the key's method-table entry came from a plug-in file of type
   'IMPT'. */
LUMA_API Boolean ImporterExists(FourCC key);
/* Capability longs 2, 7, 15, 9 and 11; 0 for a key without a record. */
LUMA_API int32_t importerCanSave(FourCC key);
LUMA_API int32_t importerIsSynthetic(FourCC key);
LUMA_API int32_t importerCreatesFiles(FourCC key);
LUMA_API int32_t importerHasSetup(FourCC key);
LUMA_API int32_t importerSetupOnDblClk(FourCC key);
/* The whole record; all zeros and false for a key without one. */
LUMA_API Boolean GetImporterCaps(FourCC key, ImporterCaps *out);

/* ---- Media information ---------------------------------------------------- */

/* The file's media information into out (467 bytes; the two values kept
   with it at 464 and 466). Without reread a described file (flags set) is
   answered from the table without a call. */
LUMA_API int32_t GetInfo(int16_t fileID, FileInfoRec *out, Boolean reread);
/* As GetInfo (out may be null), without the setup dialog for a file that
   has no preferences yet. */
LUMA_API int32_t GetInfoNoPrefs(int16_t fileID, FileInfoRec *out, Boolean reread);
/* The importer's imGetInfo, mapped into out and stored with the file. */
LUMA_API int32_t importGetInfo(int16_t fileID, FileInfoRec *out, int32_t ignored, Boolean noSetup);

/* ---- Opening and closing ---------------------------------------------------- */

LUMA_API int32_t FileOpen(int16_t fileID);
LUMA_API int32_t FileQuiet(int16_t fileID);
LUMA_API int32_t FileClose(int16_t fileID);
LUMA_API int32_t importCloseFile(int16_t fileID);

/* ---- Stored frames and spans ------------------------------------------------ */

LUMA_API int32_t importGetFrameInfo(int16_t fileID, int32_t frame, ImporterFrameInfo *out);
LUMA_API int32_t importDisposeFrameInfo(int16_t fileID, ImporterFrameInfo *info);
/* Frame memory is reserved around the importer's call. */
LUMA_API int32_t importGetCompressedFrame(int16_t fileID, int32_t frame, CompressedFrameRec *record);
LUMA_API int32_t importDisposeCompressedFrame(int16_t fileID, CompressedFrameRec *record);
/* -1 for an importer without spanHints. */
LUMA_API int32_t importBeginSpan(int16_t fileID, int32_t firstFrame, int32_t lastFrame, int32_t width,
                                 int32_t height);
LUMA_API int32_t importEndSpan(int16_t fileID, int32_t firstFrame, int32_t lastFrame);

/* ---- Analysis --------------------------------------------------------------
   The Handles returned belong to the caller. An importer's buffer request
   is refused when negative and capped at kImporterBufferLimit. */
enum { kImporterBufferLimit = 16 * 1024 * 1024 };
/* The host's description of the file, then the importer's text after a
   "\r\n"; *out null when nothing could be made. Always 0. */
LUMA_API int32_t importAnalysis(int16_t fileID, Handle *out);
LUMA_API Boolean importCanDataRateAnalysis(int16_t fileID);
LUMA_API int32_t importDataRateAnalysis(int16_t fileID, Handle *out, void **result);

/* ---- Metadata ----------------------------------------------------------------
   Atoms are big-endian in the media file; the Get calls give them in memory
   order, swapped and validated, the Set calls take them so. */
LUMA_API int32_t importGetMetaData(int16_t fileID, FourCC kind, Handle *out);
LUMA_API int32_t importSetMetaData(int16_t fileID, FourCC kind, const void *data, int32_t size);
LUMA_API int32_t importGetCreatorInfo(int16_t fileID, CreatorAtom *out);
LUMA_API int32_t importSetCreatorInfo(int16_t fileID, const CreatorAtom *atom);
LUMA_API int32_t importGetProjectLinkInfo(int16_t fileID, ProjectLinkAtom *out);
LUMA_API int32_t importSetProjectLinkInfo(int16_t fileID, const ProjectLinkAtom *atom);
LUMA_API int32_t importSetPixelAspectRatio(int16_t fileID, int32_t numerator, int32_t denominator);

/* The atoms themselves. Initialize: 0, or the null result. Swap: between
   memory order and the file's big-endian order, both ways. Validate: 0, or
   kCreatorAtom... / kProjectLinkAtom... */
LUMA_API int32_t CR8R_InitializeCreatorAtom(CreatorAtom *atom);
LUMA_API void CR8R_SwapCreatorAtom(CreatorAtom *atom);
LUMA_API int32_t CR8R_ValidateCreatorAtom(const CreatorAtom *atom);
LUMA_API int32_t EMBED_InitializeProjectLinkAtom(ProjectLinkAtom *atom);
LUMA_API void EMBED_SwapProjectLinkAtom(ProjectLinkAtom *atom);
LUMA_API int32_t EMBED_ValidateProjectLinkAtom(const ProjectLinkAtom *atom);
LUMA_API void PAR_SwapPixelAspectAtom(PixelAspectAtom *atom);
/* The ratio of a big-endian 'ScxA' atom of `size` bytes: true with both
   halves when it is at least 20 bytes, signed and of version 1; else false
   and 0/0. */
LUMA_API Boolean PAR_ReadPixelAspectAtom(const void *bytes, int32_t size, int32_t *numerator,
                                         int32_t *denominator);

/* ---- Time information ------------------------------------------------------
   The five texts of imGetTimeInfo, each NUL-terminated within its field. */
typedef struct ImportTimeTexts {
  char text1[18];
  char timecode[18];
  char text2[40];
  char text3[40];
  char text4[256];
} ImportTimeTexts;
LUMA_STATIC_ASSERT(sizeof(ImportTimeTexts) == 372, "time texts");
/* From the file's cache, or from the importer (imUnsupported: none). */
LUMA_API int32_t importGetTimeInfo(int16_t fileID, ImportTimeTexts *out);
LUMA_API int32_t importSetTimeInfo(int16_t fileID, const ImportTimeTexts *texts);

/* ---- Saving, setup and new files ---------------------------------------------- */

/* imSaveFile to destination; on 0 the importer's new name is copied back
   into destination. */
LUMA_API int32_t importSaveFile(int16_t fileID, FSSpec *destination, Boolean flag);
/* The setup dialog of the clip's file; time -1 for none. */
LUMA_API void importShowSetup(int32_t clipID, int32_t time);
/* A media file and its clip from the index-th importer of the capability
   table (a synthetic one), handed to the library, folder or project
   window. */
LUMA_API void NewImporterFile(int32_t index);

/* ---- Preferences kept with a file ---------------------------------------------
   record is a media file record (FindFile). Lock: the data and its size
   (16 for the inline bytes), null for none. Fill: a copy of length bytes;
   up to 16 inline, more in a Handle, 0 does nothing. */
enum { kImporterPrefsNone = 0, kImporterPrefsInline = 1, kImporterPrefsHandle = 2, kImporterPrefsInlineBytes = 16 };
LUMA_API void *LockImporterPrefs(Handle record, int32_t *size);
LUMA_API void UnlockImporterPrefs(Handle record);
LUMA_API void FillImporterPrefs(Handle record, const void *data, int32_t length);

/* ---- The program that made a file -------------------------------------------
   Programs are named in the configuration file's section "Creators": a key
   is a creator key or a file-name extension, its value the program's path.
   The program is started with one argument, the atom's argument prefix
   followed by the file's path; no shell is involved. */
LUMA_API int32_t CR8R_InvokeCreator(const CreatorAtom *atom, const char *path);
LUMA_API int32_t CR8R_CreatorInstalled(const CreatorAtom *atom, Boolean *installed);
LUMA_API int32_t TYPE_InvokeCreator(int16_t fileID);
LUMA_API int32_t TYPE_CreatorInstalled(int16_t fileID, Boolean *installed);
/* The project a media file was made from: 0 with the atom, else -1. */
LUMA_API int32_t GetProjectLinkFromMediaFile(const FSSpec *spec, ProjectLinkAtom *out);
/* Refreshes every file changed or removed behind the program's back. */
LUMA_API void RefreshExternallyModifiedClips(void);

/* ---- The media-access interface's own calls ---------------------------------- */

LUMA_API int32_t GetFilePref(int16_t fileID, void *preference);
LUMA_API int32_t SetFilePref(int16_t fileID, void *preference);
LUMA_API int32_t FileExtra(int16_t fileID, intptr_t b, intptr_t c);
LUMA_API int32_t GetAudioVST(int16_t fileID, intptr_t b, intptr_t c, intptr_t d, intptr_t e, intptr_t f);

LUMA_EXTERN_C_END

#endif
