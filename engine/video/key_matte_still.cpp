/*
 * Holds one process-wide matte-still fetch; fetchMatteStill forwards to it with the fixed still
 * flags, or without one clears the matte and returns fnfErr.
 */
#include "engine/video/key_matte_still.hpp"

#include "lumacore/types.h"

namespace luma::keys {
namespace {
MatteStillFetch installed = nullptr;
}

MatteStillFetch setMatteStillFetch(MatteStillFetch fetch) {
  const MatteStillFetch previous = installed;
  installed = fetch;
  return previous;
}

OSErr fetchMatteStill(int16_t fileID, PPix matte) {
  if (installed) return installed(fileID, matte, kMatteStillFlags);
  ppixFillRectTransparent(matte, nullptr, 0);
  return fnfErr;
}

}  // namespace luma::keys
