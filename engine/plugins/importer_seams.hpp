// What the importer host asks of subsystems that are not built yet: the
// project settings that describe a new file, and the frame memory reserved
// around a compressed frame. Each owning subsystem installs its answers with
// setImporterSeams; until then (and for a null member) the defaults below
// hold, which are those of a fresh NTSC project. The frame cache's purge of a
// file is the media file table's seam (media::purgeFramesOf).
#pragma once

#include <cstdint>

namespace luma::importers {

struct ImporterSeams {
  // The project's output frame size. Default: 640 x 480.
  int32_t (*outputWidth)() = nullptr;
  int32_t (*outputHeight)() = nullptr;
  // The project's audio: stereo, 16-bit samples. Default: both.
  bool (*stereo)() = nullptr;
  bool (*sixteenBitAudio)() = nullptr;
  // Frame memory reserved while an importer hands over a stored frame, and
  // given back afterwards. Default: nothing to reserve.
  void (*reserveFrameMemory)() = nullptr;
  void (*releaseFrameMemory)() = nullptr;
};

// Installs a set of answers; returns the previous set, so tests can restore it.
ImporterSeams setImporterSeams(const ImporterSeams &seams);

// The calls with their defaults applied.
int32_t projectOutputWidth();
int32_t projectOutputHeight();
bool projectIsStereo();
bool projectIs16BitAudio();

// Frame memory for the scope of one call.
class FrameMemoryReservation {
 public:
  FrameMemoryReservation();
  ~FrameMemoryReservation();
  FrameMemoryReservation(const FrameMemoryReservation &) = delete;
  FrameMemoryReservation &operator=(const FrameMemoryReservation &) = delete;
};

}  // namespace luma::importers
