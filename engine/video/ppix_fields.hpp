// Field views of pixel buffers. An interlaced frame holds two fields, the
// even and the odd lines; a field view lets the same memory be worked on as
// one field: while a field is selected, `pixels` is its first stored line and
// `rowBytes` is doubled, so stepping by rowBytes visits that field's lines
// only. The caller halves the bounds' height while it works on a field.
//
// Views nest: setting up fields again pushes the current state on the
// buffer's field stack (the selected field, if any, becomes the frame of the
// nested view) and cleaning up pops it.
#pragma once

#include <cstdint>

#include "lumacore/ppix.h"

namespace luma::video {

// Sets up a field view. With h the bounds' height, field 0 starts on the
// first stored line when h is odd and dominance is 1, or h is even and
// dominance is not 1; otherwise one line above it. So dominance 1 makes
// field 1 the one that holds the top line. 0, or -108 when the state could
// not be saved (the buffer is left as it was).
OSErr ppixSetupFields(PPix pix, int32_t dominance);
// Makes field 0 or 1 the current view; nothing without a field view set up.
void ppixSelectField(PPix pix, int32_t index);
// Back to the whole frame of the current field view.
void ppixUnselectField(PPix pix);
// Leaves the current field view, returning to the state saved when it was
// set up (or to the plain frame).
void ppixCleanupFields(PPix pix);
// A new buffer to receive a picture of the source's shape: with a field of
// the source selected, a frame of twice the height whose fields lie in the
// same order as the source's, with the same field selected and its bounds
// at the source's (field) height. 0 when out of memory.
PPix ppixNewFieldMatch(PPix source);
// Cleans up the field view, if any, and disposes the buffer.
void ppixDisposeFields(PPix pix);

}  // namespace luma::video
