/*
 * Holds one process-wide set of seam answers. Each forwarding call below runs the installed member
 * when it is not null, and otherwise keeps the default: nothing happens, or 0 is returned.
 */
#include "engine/media/media_seams.hpp"

namespace luma::media {
namespace {
MediaSeams gSeams;
}  // namespace

// Replaces the whole set by value, so a null member in the new set drops any answer installed
// before; the copy it returns lets a caller put the old set back.
MediaSeams setMediaSeams(const MediaSeams &seams) {
  const MediaSeams previous = gSeams;
  gSeams = seams;
  return previous;
}

const MediaSeams &mediaSeams() { return gSeams; }

void closeInImporter(int16_t fileID) {
  if (gSeams.importerClose != nullptr) gSeams.importerClose(fileID);
}

void purgeFramesOf(int16_t fileID) {
  if (gSeams.purgeFileFrames != nullptr) gSeams.purgeFileFrames(fileID);
}

OSErr readMediaInfo(int16_t fileID, bool withPrefs) {
  return gSeams.getInfo != nullptr ? gSeams.getInfo(fileID, withPrefs) : OSErr{0};
}

void debugLine(const char *text) {
  if (gSeams.debugLine != nullptr) gSeams.debugLine(text);
}

}  // namespace luma::media
