/*
 * Builds a fresh VideoFilterRecord for one list entry on one frame, renders it through Filter,
 * then either keeps the filter's sequence data in the instance table or has the module release it.
 * A frame that names a clip but brings no video context gets one made for this call alone, which
 * is disposed of afterwards with the record.
 */
#include "engine/video/filter_frame.hpp"

#include "engine/video/filter_instances.hpp"
#include "engine/video/filter_list.hpp"
#include "engine/video/video_context.hpp"
#include "lumacore/memory.h"

namespace luma::filters {
namespace {

constexpr int16_t kFailed = 1;

// The context a frame of a clip gets when its caller gives none.
Handle contextOf(const FilterFrame &frame) {
  // No context is made when the caller gave one (it is used as is) or when the frame names no clip
  // (clip 0); the record then gets the caller's context, possibly null.
  if (frame.videoContext != nullptr || frame.clip == 0) return nullptr;
  GetVideoContext fields{};
  fields.timeBase = frame.timeBase;
  fields.clip = frame.clip;
  fields.renderFlags = frame.renderFlags;
  fields.itemStart = frame.itemTime;
  return video::newVideoContext(fields);
}

}  // namespace

int16_t renderFilterFrame(const FilterEntry *entry, const FilterFrame &frame) {
  if (entry == nullptr) return kFailed;
  const FilterFields fields = fieldsOf(entry);
  Handle record = NewHandleClear(sizeof(VideoFilterRecord));
  // Out of memory before anything else is made, so there is nothing to free.
  if (record == nullptr) return memFullErr;
  const Handle ownContext = contextOf(frame);
  const Handle context = ownContext != nullptr ? ownContext : frame.videoContext;
  const InstanceKey key{frame.clip, frame.index, frame.itemTime};
  {
    VideoFilterRecord &r = *reinterpret_cast<VideoFilterRecord *>(*record);
    r.parameters = fields.compSpec;
    r.source = frame.source;
    r.destination = frame.destination;
    r.part = frame.part;
    r.total = frame.total;
    // Only bit 0 of the frame's field flags reaches the record.
    r.setupOrField = frame.field & 1;
    r.videoContext = context;
    r.getVideo = context != nullptr ? FilterGetVideo : nullptr;
    r.requestCode = kFilterRequest;
    r.renderFlags = frame.renderFlags;
    r.timeBase = frame.timeBase;
    // Outside a sequence the filter starts with no data; inside, it gets what the table keeps for
    // this key and module.
    r.sequenceData = frame.sequenceOpen ? instanceData(key, fields.module) : nullptr;
  }
  const int16_t result = Filter(fields.module, kFilterRender, record, const_cast<FilterEntry *>(entry));
  // Read again after the call: the filter may have replaced its sequence data, and the handle's
  // memory may have moved.
  const Handle data = reinterpret_cast<const VideoFilterRecord *>(*record)->sequenceData;
  if (frame.sequenceOpen) {
    keepInstanceData(key, fields.module, data);
  } else {
    releaseSequenceData(fields.module, data);
  }
  DisposeHandle(record);
  // Only a context made here is disposed of; the caller's stays its own.
  if (ownContext != nullptr) DisposeHandle(ownContext);
  return result;
}

}  // namespace luma::filters
