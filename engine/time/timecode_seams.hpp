// What the time displays ask of the project settings and the clip table:
// the project's time base (ticks per second and ticks per frame) and a
// clip's time format. Each answer is a function pointer that the owning
// subsystem installs; null restores the default, which is the answer of a
// fresh NTSC project: 2997 ticks per second, 100 per frame, 30 drop-frame.
#pragma once

#include <cstdint>

namespace luma::timecode {

using ProjectFigure = int32_t (*)();

// Default: 2997.
void setProjectScaleSource(ProjectFigure source);
int32_t projectScale();

// Default: 100.
void setProjectSampleSizeSource(ProjectFigure source);
int32_t projectSampleSize();

// Default: 30 drop-frame.
void setProjectTimeFormatSource(ProjectFigure source);
int32_t projectTimeFormat();

// Default: the project's time format for every clip.
using ClipTimeFormatLookup = int32_t (*)(int32_t clipID);
void setClipTimeFormatLookup(ClipTimeFormatLookup lookup);
int32_t clipTimeFormat(int32_t clipID);

}  // namespace luma::timecode
