// Motion settings (lumacore/motion.h: a header and its points) as sections
// of a stream: "MOT5" for the header, one "MOPT" per point.
#pragma once

#include "lumacore/types.h"

namespace luma::persist {

// Writes the header and the points that both its count and the Handle hold.
OSErr writeMotion(Handle stream, Handle settings);
// Reads a "MOT5" section and its points (the next sections) into a new
// Handle of 12 + 46 x count bytes. -1 when the stream has no "MOT5" here,
// 10 when the count is negative or more than the data can hold, or points
// are missing or more follow; the Handle is made only when the count is
// sound.
OSErr readMotion(Handle stream, Handle *settings);

}  // namespace luma::persist
