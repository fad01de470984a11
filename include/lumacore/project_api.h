/* A project for programs: a small interface over the engine that makes a
   project (its files, clips, project list and one timeline), places clips
   on tracks with transitions, filters, keys and envelopes, and saves it to
   or loads it from a project file ("lumacore/project_file.h"). The command
   line renderer and the tests build projects through it; a window that
   keeps its own project calls the project file's sections directly.

   The engine must be started (memory, slots, the clip and file tables;
   importers and plug-ins for media and effects). A project owns what it
   makes and loads: disposing it disposes its timeline and project list,
   releases its clips and gives back its files.

   Items are the timeline's 169-byte records ("lumacore/tracks.h"): their
   key, transition, opacity and frame-hold fields are set by the caller, and
   their gain and pan bands made with the calls of "lumacore/rubber_bands.h".
   Times are in the project's time base. Main thread only. */
#ifndef LUMACORE_PROJECT_API_H
#define LUMACORE_PROJECT_API_H

#include "lumacore/memory.h"
#include "lumacore/parameter_specs.h"
#include "lumacore/time.h"
#include "lumacore/tracks.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

typedef struct ScProject ScProject;

/* An empty project (no tracks) counted in the time base; null without
   memory or for a base with a scale or samp of 0 or below. */
LUMA_API ScProject *ScProjectNew(const TDB *base);
LUMA_API void ScProjectDispose(ScProject *project);

LUMA_API void ScProjectGetTimeBase(const ScProject *project, TDB *base);
/* The timeline (a Handle of track records) and the project list (a Handle
   of ProjListEntry records); both stay the project's. */
LUMA_API Handle ScProjectTimeline(const ScProject *project);
LUMA_API Handle ScProjectList(const ScProject *project);
/* The project's settings block ("lumacore/project_settings.h"): a copy of
   the program's (global slot 342) when the project is made, or the
   defaults; saved and loaded with the project. */
LUMA_API Handle ScProjectSettings(const ScProject *project);

/* ---- Media and clips ------------------------------------------------------- */

/* Registers the file (type 0: from its extension), reads its media
   information through its importer and lists it in the project: its
   fileID, or 0 when it cannot be registered or read (-43 when it does not
   exist, the importer's error otherwise, in *status when given). A plug-in
   module registered by discovery is added by its fileID with
   ScProjectAddFile. */
LUMA_API int16_t ScProjectImportFile(ScProject *project, const char *path, FourCC fileType, OSErr *status);
/* Lists a file that is already registered (a plug-in module, a file of
   another project): 0, or -50 for an unknown file. */
LUMA_API OSErr ScProjectAddFile(ScProject *project, int16_t fileID);
/* A master clip of the whole file (mediaType 0: the file's media) in the
   project's time base, listed in the project; -1 on failure. */
LUMA_API int32_t ScProjectMakeClip(ScProject *project, int16_t fileID, int32_t mediaType);
/* A subclip of the range [in, out] (the first ticks of the first and last
   frames) of a clip of the project; -1 on failure. */
LUMA_API int32_t ScProjectMakeSubclip(ScProject *project, int32_t clipID, int32_t in, int32_t out);
/* The clip's gain in percent (lumacore/clips.h): 0, or -50 for a clip that
   is not the project's. */
LUMA_API OSErr ScProjectSetClipGain(ScProject *project, int32_t clipID, int32_t percent);
/* The clips and files the project holds, in the order it made or loaded
   them. */
LUMA_API int32_t ScProjectCountClips(const ScProject *project);
LUMA_API int32_t ScProjectClipAt(const ScProject *project, int32_t index);
LUMA_API int32_t ScProjectCountFiles(const ScProject *project);
LUMA_API int16_t ScProjectFileAt(const ScProject *project, int32_t index);

/* ---- The timeline -------------------------------------------------------------- */

/* How the parts of a timeline are expressed (fields of TrackItem in
   "lumacore/tracks.h", bands of "lumacore/rubber_bands.h", keys of
   "lumacore/keys.h"):
   - Tracks: ScProjectAddTrack(p, 0xC000) twice gives video tracks A and B
     (kTrackVideoAB index 0 and 1), 0x2000 the transition track, 0x1000 a
     superimpose track, 0x0080 an audio track.
   - A cross dissolve of two clips: the first clip on A, the second on B
     overlapping its end, and ScProjectPlaceTransition over the overlap with
     the dissolve module's fileID (MatchName of its match name); set
     item->transTrackOrder to 1 to go from B to A.
   - A keyed superimposed clip: ScProjectPlaceClip(p, kTrackSuperimpose, 0,
     ...), then item->keyType (kKeyGreenScreen, kKeyChroma, ...), keyColor,
     keyValue and keyParams as the key reads them.
   - Its opacity: the item's gain band is its opacity; ScProjectSetBand
     with points {0, length} and heights {0, range} is a fade in. An item
     without a band is fully opaque.
   - Sound: an item of an audio track has a gain envelope and a pan band
     (ScProjectSetBand); the clip's own gain is ScProjectSetClipGain.
   - Filters with keyframes: ScProjectAddFilter, then InsertSingleSpec on the
     CompSpec it gives for each further keyframe.
   - Motion and a transition's own settings are Handles stored in the
     item's motion and transSettings fields (luma::storeField32 in C++);
     the item owns them. */

/* A new empty track of the type (tracks.h kinds); its raw index, or -1. */
LUMA_API int32_t ScProjectAddTrack(ScProject *project, int32_t type);
/* Places a copy of the clip, counted in the project's base, on the
   index-th track of the kind from start, as long as the clip: the new item
   (the timeline's), or null when the track does not exist, the place is
   taken or memory runs out. The item holds the copy's subscription. */
LUMA_API TrackItem *ScProjectPlaceClip(ScProject *project, int32_t kind, int32_t index, int32_t clipID,
                                       int32_t start);
/* A transition of the module (a registered 'SPFX' file) over [start, end)
   on the first transition track, from track A to B: the new item, or null.
   Its settings are the module's own once set up; the item's transition
   fields may be set by the caller. */
LUMA_API TrackItem *ScProjectPlaceTransition(ScProject *project, int16_t moduleFileID, int32_t start, int32_t end);

/* The item's gain band (kScProjectGainBand: an audio item's gain envelope
   or a superimposed item's opacity) or pan band (kScProjectPanBand), made
   anew from count points: times in ticks from the item's start, the first
   0, ascending, the last the item's length; heights 0 ... range. The old
   band is disposed. 0, or -50 for points that break these rules (the item
   keeps its band), -108 without memory (the item has no band then). */
enum { kScProjectGainBand = 0, kScProjectPanBand = 1 };
LUMA_API OSErr ScProjectSetBand(TrackItem *item, int32_t band, int32_t count, const int32_t *times,
                                const int16_t *heights, int16_t range);

/* Appends a filter of the module (a registered 'VFlt' or 'AFlt' file of the
   project) to the item's filter list, with its parameters as one keyframe
   at the item's start (parameters may be null: the module's size of
   zeros). The filter's CompSpec (the item's), to which keyframes are added
   with InsertSingleSpec ("lumacore/parameter_specs.h"); null on failure. */
LUMA_API CompSpec ScProjectAddFilter(ScProject *project, TrackItem *item, int16_t moduleFileID, Handle parameters);

/* ---- Walking the timeline ------------------------------------------------- */

/* Tracks are walked with the calls of "lumacore/tracks.h" on
   ScProjectTimeline: CountTracks, GetIndTrackType(kTrackAny, i, ...) for the
   kind of the i-th track, CountTypeTracks(kind, ...) for the tracks of a
   kind. Items are reached by the kind and index of their track: */

/* The items on the index-th track of the kind (0 without such a track). */
LUMA_API int32_t ScProjectCountItems(const ScProject *project, int32_t kind, int32_t index);
/* The at-th item (in time order) of the index-th track of the kind: the
   timeline's own record, or null outside the track or without it. */
LUMA_API TrackItem *ScProjectItemAt(const ScProject *project, int32_t kind, int32_t index, int32_t at);
/* The filters applied to an item, in the order they run. */
LUMA_API int32_t ScProjectCountFilters(const TrackItem *item);
/* The at-th filter of the item: its keyframes (the item's CompSpec, read
   with CountSingleSpecs, GetSingleSpecTime and the other calls of
   "lumacore/parameter_specs.h") and its module in *moduleFileID when given;
   null outside the list. */
LUMA_API CompSpec ScProjectFilterAt(const TrackItem *item, int32_t at, int16_t *moduleFileID);

/* ---- Files ------------------------------------------------------------------------ */

/* Bits of ScProjectLoad's flags: those of LoadFiles (kLoadFiles...). */

/* Writes the whole project: 0, or the first error (the file is then
   incomplete and will not load). */
LUMA_API OSErr ScProjectSave(ScProject *project, const char *path);
/* The project of the file, or null with the first error in *status and a
   message naming the damaged section (ScProjectLastError), which is also
   shown through the alert interface. Missing media are searched for,
   relinked through the locate dialog, skipped or made offline (flags as
   LoadFiles takes them). */
LUMA_API ScProject *ScProjectLoad(const char *path, int32_t flags, OSErr *status);
/* The message of the last failed load or save ("" after a success). */
LUMA_API const char *ScProjectLastError(void);

LUMA_EXTERN_C_END

#endif
