/* The compiler host: the engine's tables of what the compiler modules
   reported at start-up (lumacore/compilers.h has the records), calls into a
   compiler module, and the lookups that the export dialogs, the project
   settings and the compile driver use.

   The tables hold the compilers (global slot 339), their video subtypes
   (340) and their audio compressors (348) in the order the modules reported
   them; the standard parameters handed with every call live in slot 341.
   A compiler is named by the plug-in file number of its module (the media
   file table's fileID); a module may hold several compilers (units).
   Indexes count from 0. Main thread only. */
#ifndef LUMACORE_COMPILER_HOST_H
#define LUMACORE_COMPILER_HOST_H

#include "lumacore/compilers.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- Start and end -------------------------------------------------------- */

/* Installs the host's answer to plug-in discovery, which starts the
   compilers it finds; called at start-up before AddPlugins. */
LUMA_API void InitCompilers(void);
/* compShutdown to every compiler of the table, then the tables are
   disposed and the modules let go. */
LUMA_API void CompilerShutdown(void);

/* ---- Calling a compiler --------------------------------------------------- */

/* The module's "xCompileEntry" with the standard parameters, inside the
   plug-in's call scope (its resources current, slot 333 naming it). The
   compiler's result, or compMissingPlugin when the module cannot be opened
   or lacks the entry. */
LUMA_API int32_t CallCompiler(int16_t fileNumber, int32_t selector, intptr_t p1, intptr_t p2);
/* The settings exchange (compSettings5, compSettings6 or compSettings7):
   *value goes in with the argument (selector 5) or both arguments
   (selectors 6 and 7) and comes back when the compiler answers 0 or
   compSettingsWritten; otherwise it is left as it was. paramErr without a
   call for another selector or a null value. */
LUMA_API int32_t CompilerExchangeSettings(int16_t fileNumber, int32_t selector, int32_t *value,
                                          int32_t argument1, int32_t argument2);

/* ---- The tables ----------------------------------------------------------- */

/* Copies the index-th record into out; false (out zeroed) outside the
   table. */
LUMA_API Boolean GetIndexedCompilerEntry(int32_t index, CompilerRec *out);
LUMA_API Boolean GetIndexedCompilerSubTypeEntry(int32_t index, CompilerSubtypeRec *out);
LUMA_API Boolean GetIndexedCompilerAudioEntry(int32_t index, CompilerAudioRec *out);
LUMA_API int32_t GetCompilerCount(void);
/* Custom compilers (custom byte set) are listed apart: the index-th of
   them, and how many there are. */
LUMA_API Boolean GetIndexedCustomCompilerEntry(int32_t index, CompilerRec *out);
LUMA_API int32_t GetCustomCompilerCount(void);

/* The compiler of exactly that file type and class; otherwise the first of
   that file type with class kAnyClassID, wherever it stands in the table.
   out may be null; false (out zeroed) when neither exists. */
LUMA_API Boolean FindCompiler(FourCC fileType, FourCC classID, CompilerRec *out);
/* The first subtype (audio compressor) whose plug-in file number, file
   type, class and code all match. out may be null. */
LUMA_API Boolean FindCompilerSubtype(int16_t fileNumber, FourCC fileType, FourCC classID, FourCC subtype,
                                     CompilerSubtypeRec *out);
LUMA_API Boolean FindCompilerAudioCompressor(int16_t fileNumber, FourCC fileType, FourCC classID, FourCC code,
                                             CompilerAudioRec *out);

LUMA_EXTERN_C_END

#endif
