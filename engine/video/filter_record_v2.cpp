/*
 * Runs a version-2 module with a short copy of the version-3 filter record. versionTwoRecord turns
 * part and total into frames and the time base into a frame rate. callVersionTwo puts that copy in
 * a fresh handle and installs the record's get-video call through a Forwarded scope so
 * getVideoInFrames can reach it. It then calls the entry and copies only the parameters and
 * sequence data back before disposing the copy.
 */
#include "engine/video/filter_record_v2.hpp"

#include <cstring>

#include "engine/video/plugin_frames.hpp"
#include "lumacore/memory.h"

namespace luma::filters {
namespace {

using Forwarded = video::ForwardedGetVideo<FilterGetVideoProc>;

uint8_t getVideoInFrames(int32_t frames, PPix destination, const LRect *rect, Handle context) {
  const FilterGetVideoProc forward = Forwarded::current();
  // The module counts in frames, which are turned back into ticks through the context; a failed
  // conversion returns 0, as does a missing forward.
  const auto time = video::ticksOfFrames(frames, context);
  if (forward == nullptr || !time) return 0;
  return forward(*time, destination, rect, context);
}

}  // namespace

VideoFilterRecordV2 versionTwoRecord(const VideoFilterRecord &record) {
  VideoFilterRecordV2 v2{};
  v2.parameters = record.parameters.get();
  v2.source = record.source.get();
  v2.destination = record.destination.get();
  const video::PartOfTotal frames = video::framesOf({record.part, record.total}, record.timeBase);
  v2.part = frames.part;
  v2.total = frames.total;
  v2.setupOrField = record.setupOrField;
  v2.videoContext = record.videoContext.get();
  // Only a record that has a get-video call gives the module one, and it is the frame-counting
  // adapter.
  v2.getVideo = record.getVideo != nullptr ? getVideoInFrames : nullptr;
  v2.utilities = record.utilities;
  v2.requestCode = kFilterRequestV2;
  v2.renderFlags = record.renderFlags;
  v2.reserved = record.reserved;
  v2.frameRate = video::frameRateOf(record.timeBase);
  v2.sequenceData = record.sequenceData.get();
  return v2;
}

int16_t callVersionTwo(xFilterProc entry, int16_t selector, Handle record) {
  Handle shortRecord = NewHandleClear(sizeof(VideoFilterRecordV2));
  if (shortRecord == nullptr) return memFullErr;
  const VideoFilterRecord &full = *reinterpret_cast<VideoFilterRecord *>(*record);
  const VideoFilterRecordV2 filled = versionTwoRecord(full);
  std::memcpy(*shortRecord, &filled, sizeof filled);
  int16_t result = 0;
  {
    // The forward is in place only for the entry's call and goes when this scope ends.
    const Forwarded forwarded(full.getVideo);
    result = entry(selector, shortRecord);
  }
  // Both handles are read again after the call, and any other change the module made to the short
  // record is dropped.
  const VideoFilterRecordV2 &after = *reinterpret_cast<const VideoFilterRecordV2 *>(*shortRecord);
  VideoFilterRecord &back = *reinterpret_cast<VideoFilterRecord *>(*record);
  back.parameters = after.parameters.get();
  back.sequenceData = after.sequenceData.get();
  DisposeHandle(shortRecord);
  return result;
}

}  // namespace luma::filters
