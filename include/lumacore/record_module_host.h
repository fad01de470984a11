/* The record-module host: the engine's list of the record modules found at
   start-up with the capture formats each offers (lumacore/record_modules.h
   has the records), open module instances shared by their users, and the
   recmod calls that forward the capture window's requests to a module.

   The module list lives in global slot 324, the format list in 353, the
   open instances in 354 and the callback record in 352. An instance is a
   Handle the engine makes on the first open of a module and disposes when
   its last user closes it; its contents are the engine's. Results are the
   module's own status (0 = done), kRecordModuleNotLoaded when the module
   cannot be loaded or lacks "RecEntry", or paramErr for an instance that is
   not open. Indexes count from 0. Main thread only. */
#ifndef LUMACORE_RECORD_MODULE_HOST_H
#define LUMACORE_RECORD_MODULE_HOST_H

#include "lumacore/files.h"
#include "lumacore/record_modules.h"
#include "lumacore/regions.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- Start and end -------------------------------------------------------- */

/* Installs the host's answer to plug-in discovery, which starts the record
   modules it finds; called at start-up before AddPlugins. */
LUMA_API void InitRecordModules(void);
/* Closes the instances still open, sends recShutdown to every module of
   the list, then disposes the lists and lets the modules go. */
LUMA_API void recordShutdown(void);

/* ---- The lists ------------------------------------------------------------ */

/* The module of exactly that file type and class; otherwise the first of
   that file type with class '????'. out may be null; 0 (out zeroed) when
   neither exists. */
LUMA_API Boolean FindRecordModule(FourCC fileType, FourCC classID, RecordModuleRec *out);
LUMA_API Boolean GetIndexedRecordModule(int32_t index, RecordModuleRec *out);
/* Formats of every module, in the order the modules listed them; a
   format's moduleIdentity names its module. The audio list a format holds
   is the engine's copy, valid until recordShutdown. */
LUMA_API Boolean GetIndexedCaptureFormat(int32_t index, RecordFormatRec *out);

/* Capture audio: are these flags (one of kCaptureAudio8BitMono ...) and
   this rate offered by the format `formatCode` of the module for the file
   type and class? Accepted when the format has no audio list or an entry
   offers the rate (or any rate) and shares a flag with the request: 1, and
   nothing changes. Otherwise the request is replaced from the list's first
   entry and 0 is returned: the flags become kCaptureAudio16BitStereo when
   that entry offers it (or offers all four), else the first of 16-bit
   mono, 8-bit stereo and 8-bit mono it offers (the flags stay when it
   offers none); the rate becomes the entry's, or 44100 for any rate. -1
   and nothing changed when no module offers that format. */
LUMA_API int16_t recmodRectifyAudio(FourCC fileType, FourCC classID, FourCC formatCode, int32_t *flags,
                                    int32_t *rate);

/* ---- Instances ------------------------------------------------------------ */

/* Opens the module of the file type and class (FindRecordModule) to
   display in `window` within `bounds` (null: the window's client area at
   0, 0), or shares the instance already open for that module and counts
   one more user. On success the module's record is copied into out (when
   given, also for a shared instance) and the bounds, when given, are set
   to the size the module chose. Null when no module fits or the module
   refuses to open; nothing stays registered then. */
LUMA_API Handle recmodOpen(FourCC fileType, FourCC classID, WindowRef window, LRect *bounds, intptr_t value1,
                           intptr_t value2, RecordModuleRec *out);
/* One user fewer; the last one's close is sent to the module (its status
   returned) and the instance is disposed. 0 while users remain. */
LUMA_API int32_t recmodClose(Handle instance);

/* ---- Recording ------------------------------------------------------------ */

LUMA_API int32_t recmodPrepRecord(Handle instance, intptr_t value);
LUMA_API int32_t recmodStartRecord(Handle instance, intptr_t value);
LUMA_API int32_t recmodServiceRecord(Handle instance);
LUMA_API int32_t recmodStopRecord(Handle instance);
LUMA_API int32_t recmodCloseRecord(Handle instance);
LUMA_API int32_t recmodStepRecord(Handle instance);
/* A still of the rectangle's size; on success the three results are stored
   (each pointer may be null) and the rectangle becomes (0, 0, the still's
   width, height). */
LUMA_API int32_t recmodStillRecord(Handle instance, LRect *rect, int32_t *result1, int32_t *result2,
                                   int32_t *result3);

/* ---- Setup, display and events --------------------------------------------- */

/* The module's setup dialog; *settings goes in and, on success, comes back
   as the module left it. While it runs the instance is in setup. */
LUMA_API int32_t recmodDoSetup(Handle instance, intptr_t value1, intptr_t value2, intptr_t *settings);
/* A deactivation while the instance is in setup is ignored (0, no call)
   when the module asked to stay active then (staysActiveInSetup). */
LUMA_API int32_t recmodActivate(Handle instance, Boolean activate);
LUMA_API int32_t recmodIdle(Handle instance, intptr_t value);
/* Displays in `window` within `bounds` (kept as the instance's display
   rectangle), or without bounds in the window's client area at 0, 0. */
LUMA_API int32_t recmodSetDisp(Handle instance, WindowRef window, const LRect *bounds, intptr_t value);
LUMA_API int32_t recmodDisplayFrame(Handle instance);
/* Offers the rectangle (kept as the display rectangle); on success it
   becomes the position and size the module answered. */
LUMA_API int32_t recmodQueryDisplayPos(Handle instance, intptr_t value, LRect *rect);
LUMA_API int32_t recmodGetSetups(Handle instance, void *buffer);
LUMA_API int32_t recmodProcessEvent(Handle instance, intptr_t value);
/* The settings query of the capture settings dialog (recSettingsQuery). */
LUMA_API int32_t recmodQuerySettings(Handle instance, void *buffer);

LUMA_EXTERN_C_END

#endif
