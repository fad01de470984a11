/*
 * Calls a transition module's entry point for the host. Effect checks the record handle, leases
 * the plugin and finds its entry. It fills in the utility pointers and keeps a PluginCall scope
 * open across the call. For modules of version two, callVersionTwo passes a separate, shorter
 * record built by versionTwoRecord. The module's video requests then go through getVideoInFrames,
 * which finds the host's procedure through the Forwarded scope and turns frames into ticks. Only
 * the settings handle is copied back into the full record.
 */
#include "engine/video/transition_call.hpp"

#include <cstring>

#include "engine/plugins/plugin_call.hpp"
#include "engine/plugins/plugin_modules.hpp"
#include "engine/video/plugin_frames.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/time.h"

namespace luma::transitions {
namespace {

// The result given when the call cannot be made at all.
constexpr int16_t kFailed = 1;

using Forwarded = video::ForwardedGetVideo<TransitionGetVideoProc>;

// Returns 0 when no procedure is being forwarded or the frame count cannot be turned into ticks
// for this context.
uint8_t getVideoInFrames(int32_t frames, int32_t track, PPix destination, const LRect *rect, Handle context) {
  const TransitionGetVideoProc forward = Forwarded::current();
  const auto time = video::ticksOfFrames(frames, context);
  if (forward == nullptr || !time) return 0;
  return forward(*time, track, destination, rect, context);
}

int16_t callVersionTwo(xEffectProc entry, int16_t selector, Handle record) {
  Handle shortRecord = NewHandleClear(sizeof(TransitionRecordV2));
  // When allocation fails, the full record is returned unchanged with memFullErr.
  if (shortRecord == nullptr) return memFullErr;
  const TransitionRecord &full = *reinterpret_cast<TransitionRecord *>(*record);
  const TransitionRecordV2 filled = versionTwoRecord(full);
  std::memcpy(*shortRecord, &filled, sizeof filled);
  int16_t result = 0;
  {
    // The forwarded procedure is set only for the duration of the entry call, so getVideoInFrames
    // finds it exactly while the module runs.
    const Forwarded forwarded(full.getVideo);
    result = entry(selector, shortRecord);
  }
  // The handle is dereferenced again after the call instead of using full. Only settings comes
  // back; any other field the module changes in the short record is dropped.
  reinterpret_cast<TransitionRecord *>(*record)->settings =
      reinterpret_cast<const TransitionRecordV2 *>(*shortRecord)->settings.get();
  DisposeHandle(shortRecord);
  return result;
}

}  // namespace

TransitionRecordV2 versionTwoRecord(const TransitionRecord &record) {
  TransitionRecordV2 v2{};
  v2.settings = record.settings.get();
  v2.source1 = record.source1.get();
  v2.source2 = record.source2.get();
  v2.destination = record.destination.get();
  // Part and total are converted from the record's time base into frames, and frameRate below
  // comes from the same time base.
  const video::PartOfTotal frames = video::framesOf({record.part, record.total}, record.timeBase);
  v2.part = frames.part;
  v2.total = frames.total;
  v2.drawingIcon = record.drawingIcon;
  v2.edges = record.edges;
  v2.reverse = record.reverse;
  v2.trackOrder = record.trackOrder;
  v2.startPoint = record.startPoint;
  v2.endPoint = record.endPoint;
  v2.centrePoint = record.centrePoint;
  v2.videoContext = record.videoContext.get();
  // The module gets the frame-based adapter, and only when the host supplied a procedure.
  v2.getVideo = record.getVideo != nullptr ? getVideoInFrames : nullptr;
  v2.utilities = record.utilities;
  v2.requestCode = 0;
  v2.renderFlags = record.renderFlags;
  v2.reserved = record.reserved;
  v2.frameRate = video::frameRateOf(record.timeBase);
  return v2;
}

}  // namespace luma::transitions

extern "C" int16_t Effect(int16_t module, int16_t selector, Handle record) {
  using namespace luma;
  // The handle, its contents and its size are checked before the bytes are treated as a
  // TransitionRecord.
  if (record == nullptr || *record == nullptr || GetHandleSize(record) < static_cast<int32_t>(sizeof(TransitionRecord)))
    return transitions::kFailed;
  if (selector == kTransitionSetup) CloseUp(0);
  const PluginLease plugin(module);
  if (!plugin) return transitions::kFailed;
  const auto entry = reinterpret_cast<xEffectProc>(plugin->entry(kTransitionEntryName));
  if (entry == nullptr) return transitions::kFailed;
  auto &fields = *reinterpret_cast<TransitionRecord *>(*record);
  // These pointers are set before either call path, so versionTwoRecord copies the utilities as
  // well.
  fields.utilities = reinterpret_cast<const UtilityRecord *>(GetAGlobal(kSlotUtilityRecord));
  fields.utilitySuites = reinterpret_cast<const PluginUtilitySuites *>(GetAGlobal(kSlotPluginSuites));
  // The scope covers both the version-two path and the direct call.
  const PluginCall scope(module, plugin->resourceFile);
  // The record layout is chosen by the module file's version.
  if (GetFileVersion(module) == kTransitionVersion2) return transitions::callVersionTwo(entry, selector, record);
  return entry(selector, record);
}
