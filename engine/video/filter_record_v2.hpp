// The version-2 form of the video filter record, for modules of interface
// version 2.
#pragma once

#include <cstdint>

#include "lumacore/video_filters.h"

namespace luma::filters {

// Filled from the version-3 record: part and total in frames
// (video::framesOf), the frame rate in place of the time base, the
// get-video call counting its time in frames.
VideoFilterRecordV2 versionTwoRecord(const VideoFilterRecord &record);

// Calls the entry with the version-2 form of the record (a handle to a
// VideoFilterRecord) and copies the parameters and sequence data back.
int16_t callVersionTwo(xFilterProc entry, int16_t selector, Handle record);

}  // namespace luma::filters
