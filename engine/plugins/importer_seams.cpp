/*
 * Keeps one set of seam callbacks for the process and answers each project query through its
 * callback or, when that member is null, a fixed default of 640 x 480, stereo and 16-bit.
 * setImporterSeams swaps the whole set at once and hands back the old one. FrameMemoryReservation
 * calls the reserve hook when built and the release hook when destroyed, so a hook left null on
 * either side is simply skipped.
 */
#include "engine/plugins/importer_seams.hpp"

namespace luma::importers {
namespace {

constexpr int32_t kDefaultWidth = 640;
constexpr int32_t kDefaultHeight = 480;

ImporterSeams gSeams;

}  // namespace

ImporterSeams setImporterSeams(const ImporterSeams &seams) {
  const ImporterSeams previous = gSeams;
  gSeams = seams;
  return previous;
}

int32_t projectOutputWidth() { return gSeams.outputWidth != nullptr ? gSeams.outputWidth() : kDefaultWidth; }
int32_t projectOutputHeight() { return gSeams.outputHeight != nullptr ? gSeams.outputHeight() : kDefaultHeight; }
bool projectIsStereo() { return gSeams.stereo != nullptr ? gSeams.stereo() : true; }
bool projectIs16BitAudio() { return gSeams.sixteenBitAudio != nullptr ? gSeams.sixteenBitAudio() : true; }

FrameMemoryReservation::FrameMemoryReservation() {
  if (gSeams.reserveFrameMemory != nullptr) gSeams.reserveFrameMemory();
}

FrameMemoryReservation::~FrameMemoryReservation() {
  if (gSeams.releaseFrameMemory != nullptr) gSeams.releaseFrameMemory();
}

}  // namespace luma::importers
