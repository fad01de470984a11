#include "engine/video/transition_call.hpp"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/plugins/plugin_call.hpp"
#include "engine/plugins/plugin_modules.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/time.h"

namespace luma::transitions {
namespace {

constexpr int16_t kFailed = 1;
constexpr int32_t kDefaultRate = 30;

int32_t rounded(double value) {
  if (!(value > std::numeric_limits<int32_t>::min() && value < std::numeric_limits<int32_t>::max())) return 0;
  return static_cast<int32_t>(std::lround(value));
}

// The get-video call of the version-3 record while a version-2 module runs
// (calls are made on the main thread only; nested calls keep their own).
TransitionGetVideoProc gVersionThreeGetVideo = nullptr;

uint8_t getVideoInFrames(int32_t frames, int32_t track, PPix destination, const LRect *rect, Handle context) {
  if (gVersionThreeGetVideo == nullptr) return 0;
  int32_t frameLength = 1;
  if (context != nullptr && *context != nullptr && GetHandleSize(context) >= static_cast<int32_t>(sizeof(GetVideoContext))) {
    const TDB *timeBase = reinterpret_cast<const GetVideoContext *>(*context)->timeBase;
    if (timeBase != nullptr && timeBase->samp > 0) frameLength = timeBase->samp;
  }
  const int64_t time = int64_t{frames} * frameLength;
  if (time < std::numeric_limits<int32_t>::min() || time > std::numeric_limits<int32_t>::max()) return 0;
  return gVersionThreeGetVideo(static_cast<int32_t>(time), track, destination, rect, context);
}

int16_t callVersionTwo(xEffectProc entry, int16_t selector, Handle record) {
  Handle shortRecord = NewHandleClear(sizeof(TransitionRecordV2));
  if (shortRecord == nullptr) return memFullErr;
  const TransitionRecord &full = *reinterpret_cast<TransitionRecord *>(*record);
  const TransitionRecordV2 filled = versionTwoRecord(full);
  std::memcpy(*shortRecord, &filled, sizeof filled);
  const TransitionGetVideoProc saved = gVersionThreeGetVideo;
  gVersionThreeGetVideo = full.getVideo;
  const int16_t result = entry(selector, shortRecord);
  gVersionThreeGetVideo = saved;
  reinterpret_cast<TransitionRecord *>(*record)->settings =
      reinterpret_cast<const TransitionRecordV2 *>(*shortRecord)->settings.get();
  DisposeHandle(shortRecord);
  return result;
}

}  // namespace

Progress framesOf(const TransitionRecord &record) {
  const Progress unconverted{record.part, record.total};
  const TDB *timeBase = record.timeBase;
  if (timeBase == nullptr || timeBase->samp <= 0 || timeBase->scale <= 0) return unconverted;
  Progress frames;
  if (timeBase->scale < 24) {
    const TDB *current = GetCurrentTimeBase(0);
    const double rate = current != nullptr && current->samp > 0 && current->scale > 0
                            ? static_cast<double>(current->scale) / current->samp
                            : kDefaultRate;
    const double factor = rate / (static_cast<double>(timeBase->scale) / timeBase->samp);
    frames = {rounded(record.part * factor), rounded(record.total * factor)};
  } else {
    frames = {rounded(static_cast<double>(record.part) / timeBase->samp),
              rounded(static_cast<double>(record.total) / timeBase->samp)};
  }
  return frames.total > 0 ? frames : unconverted;
}

TransitionRecordV2 versionTwoRecord(const TransitionRecord &record) {
  TransitionRecordV2 v2{};
  v2.settings = record.settings.get();
  v2.source1 = record.source1.get();
  v2.source2 = record.source2.get();
  v2.destination = record.destination.get();
  const Progress frames = framesOf(record);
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
  v2.getVideo = record.getVideo != nullptr ? getVideoInFrames : nullptr;
  v2.utilities = record.utilities;
  v2.requestCode = 0;
  v2.renderFlags = record.renderFlags;
  v2.reserved = record.reserved;
  const TDB *timeBase = record.timeBase;
  v2.frameRate = static_cast<int16_t>(timeBase != nullptr && timeBase->samp > 0
                                          ? rounded(static_cast<double>(timeBase->scale) / timeBase->samp)
                                          : kDefaultRate);
  return v2;
}

}  // namespace luma::transitions

extern "C" int16_t Effect(int16_t module, int16_t selector, Handle record) {
  using namespace luma;
  if (record == nullptr || *record == nullptr || GetHandleSize(record) < static_cast<int32_t>(sizeof(TransitionRecord)))
    return transitions::kFailed;
  if (selector == kTransitionSetup) CloseUp(0);
  const PluginLease plugin(module);
  if (!plugin) return transitions::kFailed;
  const auto entry = reinterpret_cast<xEffectProc>(plugin->entry(kTransitionEntryName));
  if (entry == nullptr) return transitions::kFailed;
  auto &fields = *reinterpret_cast<TransitionRecord *>(*record);
  fields.utilities = reinterpret_cast<const UtilityRecord *>(GetAGlobal(kSlotUtilityRecord));
  fields.utilitySuites = reinterpret_cast<const PluginUtilitySuites *>(GetAGlobal(kSlotPluginSuites));
  const PluginCall scope(module, plugin->resourceFile);
  if (GetFileVersion(module) == kTransitionVersion2) return transitions::callVersionTwo(entry, selector, record);
  return entry(selector, record);
}
