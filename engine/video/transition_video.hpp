// The pictures a transition asks the engine for: the items of tracks A and
// B at a time, through their filters. Drawing one item is the frame
// renderer's work, which it installs here; until it does no item is drawn
// and the tracks read as empty (opaque black).
#pragma once

#include <cstdint>

#include "lumacore/ppix.h"
#include "lumacore/time.h"
#include "lumacore/tracks.h"

namespace luma::transitions {

// Draws the item's picture at the timeline time into buffer (a picture of
// the output size), after the item's filters, keyed onto black when asked;
// false when nothing was drawn.
using ItemPictureProc = bool (*)(const TrackItem &item, int32_t time, const TDB *timeBase, int16_t renderFlags,
                                 bool compOnBlack, PPix buffer);
// Installs the drawing call and returns the one it replaces (null: none).
ItemPictureProc setItemPicture(ItemPictureProc proc);

// Track 0 (A) or 1 (B) of the timeline at the time into buffer: the item's
// picture, or opaque black where the track has no item or it could not be
// drawn. True when a picture was drawn.
bool drawTrack(Handle timeline, int32_t track, int32_t time, const TDB *timeBase, int16_t renderFlags,
               bool compOnBlack, PPix buffer);

}  // namespace luma::transitions
