// The installed answers of the time displays' seams. Atomic, because times
// are shown from any thread while a subsystem installs its function.
#include "engine/time/timecode_seams.hpp"

#include <atomic>

#include "lumacore/timecode.h"

namespace luma::timecode {
namespace {

// The defaults describe a fresh NTSC project: 2997 ticks per second at 100 ticks per frame gives
// 29.97 frames per second, shown as 30 drop-frame.
constexpr int32_t kDefaultProjectScale = 2997;
constexpr int32_t kDefaultProjectSampleSize = 100;
constexpr int32_t kDefaultProjectTimeFormat = kTimeFormatDropFrame | 30;

// Null means no source is installed, and each getter then answers its default; a setter given null
// restores that default.
std::atomic<ProjectFigure> gProjectScale{nullptr};
std::atomic<ProjectFigure> gProjectSampleSize{nullptr};
std::atomic<ProjectFigure> gProjectTimeFormat{nullptr};
std::atomic<ClipTimeFormatLookup> gClipTimeFormat{nullptr};

}  // namespace

void setProjectScaleSource(ProjectFigure source) { gProjectScale = source; }

int32_t projectScale() {
  // The pointer is loaded once into a local, so a set from another thread between the test and the
  // call cannot make it call null.
  const ProjectFigure source = gProjectScale;
  return source ? source() : kDefaultProjectScale;
}

void setProjectSampleSizeSource(ProjectFigure source) { gProjectSampleSize = source; }

int32_t projectSampleSize() {
  const ProjectFigure source = gProjectSampleSize;
  return source ? source() : kDefaultProjectSampleSize;
}

void setProjectTimeFormatSource(ProjectFigure source) { gProjectTimeFormat = source; }

int32_t projectTimeFormat() {
  const ProjectFigure source = gProjectTimeFormat;
  return source ? source() : kDefaultProjectTimeFormat;
}

void setClipTimeFormatLookup(ClipTimeFormatLookup lookup) { gClipTimeFormat = lookup; }

int32_t clipTimeFormat(int32_t clipID) {
  const ClipTimeFormatLookup lookup = gClipTimeFormat;
  // Without a lookup every clip takes the project's format, which in turn falls back to its own
  // default when no source is installed.
  return lookup ? lookup(clipID) : projectTimeFormat();
}

}  // namespace luma::timecode
