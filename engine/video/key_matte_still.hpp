// Where the image and difference mattes get their still: the media fetch
// draws a file's picture into the matte buffer. The keys reach it through
// this seam so that they do not depend on the importers; the engine's
// start-up installs the media fetch, tests their own.
#pragma once

#include <cstdint>

#include "lumacore/ppix.h"

namespace luma::keys {

// The render flags of a matte still: a still-frame request at 24 bits.
inline constexpr int32_t kMatteStillFlags = 0x8018;

// Draws the still of the file into the matte at the matte's size; 0, or an
// error (the matte then holds what the fetch left, black for a fetch that
// fails).
using MatteStillFetch = OSErr (*)(int16_t fileID, PPix matte, int32_t renderFlags);

// Installs the fetch and returns the one it replaces. Without one the matte
// is filled black and -43 is returned.
MatteStillFetch setMatteStillFetch(MatteStillFetch fetch);
OSErr fetchMatteStill(int16_t fileID, PPix matte);

}  // namespace luma::keys
