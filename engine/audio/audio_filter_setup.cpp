// AudFilterSetup: an audio filter's settings made over a preview of its
// clip's sound (at most 10 seconds, 3 when memory is short).
#include <algorithm>
#include <cstring>

#include "engine/audio/audio_filter_host.hpp"
#include "engine/audio/sample_channels.hpp"
#include "lumacore/audio_filters.h"
#include "lumacore/audio_render.h"
#include "lumacore/clips.h"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "lumacore/project_settings.h"

namespace {

using namespace luma::audio;

constexpr int16_t kFailed = 1;
// Held while the two preview handles are allocated and released afterwards, so a preview that only
// just fits still leaves a megabyte free.
constexpr int32_t kMarginBytes = 1 << 20;

// Slot 93 set for the duration: frames fetched meanwhile are not cached.
class NoFrameCaching {
 public:
  NoFrameCaching() { SetAGlobal(kSlotCompileState, 1); }
  // Runs on every return once setup has begun: the slot is cleared before UnCacheFrames is called.
  ~NoFrameCaching() {
    SetAGlobal(kSlotCompileState, 0);
    UnCacheFrames();
  }
  NoFrameCaching(const NoFrameCaching &) = delete;
  NoFrameCaching &operator=(const NoFrameCaching &) = delete;
};

// The preview's source and destination, made together.
struct PreviewBuffers {
  Handle source = nullptr;
  Handle destination = nullptr;
  PreviewBuffers() = default;
  ~PreviewBuffers() { release(); }
  PreviewBuffers(const PreviewBuffers &) = delete;
  PreviewBuffers &operator=(const PreviewBuffers &) = delete;

  void release() {
    if (source != nullptr) DisposeHandle(source);
    if (destination != nullptr) DisposeHandle(destination);
    source = destination = nullptr;
  }
  // A megabyte is taken first and let go after, so that the preview leaves
  // a margin of memory free.
  bool make(int32_t bytes) {
    release();
    const Handle margin = ScNewHandle(kMarginBytes);
    if (margin == nullptr) return false;
    source = ScNewHandleClear(bytes);
    destination = ScNewHandleClear(bytes);
    DisposeHandle(margin);
    // Either both handles are kept or neither, since a lone successful allocation is released;
    // callers therefore test only source.
    if (source != nullptr && destination != nullptr) return true;
    release();
    return false;
  }
};

}  // namespace

extern "C" LUMA_API int16_t AudFilterSetup(int32_t clipID, const TDB *clipBase, int32_t position, FilterEntry *entry,
                                           Handle /*filterList*/, int16_t selector) {
  // These refusals come before the slot is set, so they leave caching alone; scale and samp must
  // be positive because the clip end and the preview length are derived from them.
  if (entry == nullptr || clipBase == nullptr || clipBase->scale <= 0 || clipBase->samp <= 0 || ClipFile(clipID) <= 0)
    return kFailed;
  const NoFrameCaching noCaching;
  const Handle settings = psetGetGlobalSetting();
  int32_t rate = 48000;
  int16_t flags = kAudioStereo | kAudio16Bit;
  if (settings != nullptr && *settings != nullptr) {
    rate = psetGetAudRate(settings);
    flags = static_cast<int16_t>((psetIsStereo(settings) ? kAudioStereo : 0) | (psetIs16BitAudio(settings) ? kAudio16Bit : 0));
  }
  if (rate <= 0) return kFailed;
  const Format format = formatOfFlags(flags);
  const int32_t in = GetClipIn(clipID, clipBase);
  // The end is exclusive: the out point plus one frame's ticks, so the out frame is included.
  const int32_t end = GetClipOut(clipID, clipBase) + clipBase->samp;

  // The preview: the smaller of the clip and 10 seconds (3 when memory is
  // short), centred on the position (the poster frame for 0), inside the clip.
  PreviewBuffers preview;
  int32_t ticks = 0;
  // Example: with scale 30, a 1000-tick clip asks for 300 ticks and then 90 if that fails; a clip
  // under 3 seconds asks the same size twice, and an empty clip fails on size.
  for (const int32_t seconds : {10, 3}) {
    ticks = static_cast<int32_t>(std::min<int64_t>(end - in, int64_t{seconds} * clipBase->scale));
    const int64_t size = bytesOfTicks(ticks, clipBase->scale, rate, format);
    if (size <= 0 || size > INT32_MAX) return kFailed;
    if (preview.make(static_cast<int32_t>(size))) break;
  }
  if (preview.source == nullptr) return kFailed;
  const int32_t bytes = GetHandleSize(preview.source);

  int32_t centre = position;
  if (centre == 0) {
    const int32_t poster = ScGetClipPosterFrame(clipID, clipBase);
    centre = poster >= 0 ? poster : in;
  }
  // Example: in 0, end 1000, ticks 300: a centre of 900 gives max(0, min(750, 700)) = 700 and a
  // centre of 50 gives max(0, -100) = 0, so the preview stays inside [in, end).
  const int32_t start = std::max(in, std::min(centre - ticks / 2, end - ticks));
  const int64_t startByte = bytesOfTicks(start, clipBase->scale, rate, format);
  const int64_t secondBytes = int64_t{rate} * frameBytes(format);
  // Example: 48000 Hz 16-bit stereo is 192000 bytes a second, so a start byte of 500000 asks for
  // second 2 at offset 116000.
  if (GetAudioBlip(clipID, static_cast<int32_t>(startByte / secondBytes), static_cast<int32_t>(startByte % secondBytes),
                   bytes, *preview.source, flags, rate) != 0)
    return kFailed;

  const Handle recordHandle = audioFilterRecord();
  if (recordHandle == nullptr) return kFailed;
  AudioSourceRec sourceInfo{};
  sourceInfo.startByte = static_cast<int32_t>(startByte);
  sourceInfo.clip = clipID;
  sourceInfo.format = flags;
  sourceInfo.bytesPerFrame = static_cast<int16_t>(frameBytes(format));
  sourceInfo.rate = rate;
  // Each filter call clears and refills the shared record with the current instance; totalBytes
  // covers the whole clip from in to end, not just the preview.
  const auto fill = [&](Handle instance) {
    FilterCall call;
    call.instance = instance;
    call.source = *preview.source;
    call.destination = *preview.destination;
    call.totalBytes = static_cast<int32_t>(
        std::min<int64_t>(bytesOfTicks(end - in, clipBase->scale, rate, format), INT32_MAX));
    call.bufferBytes = bytes;
    call.format = flags;
    call.rate = rate;
    call.timeBase = clipBase;
    call.entry = reinterpret_cast<const uint8_t *>(entry);
    call.sourceInfo = &sourceInfo;
    call.fetchAudio = fetchClipAudio;
    fillFilterRecord(recordHandle, call);
  };
  // The filter may replace its instance data, so the handle is read back from the record after
  // each call.
  const auto instanceAfter = [&] {
    return static_cast<Handle>(reinterpret_cast<AudioFilterRecord *>(*recordHandle)->instanceData);
  };

  Handle instance = luma::loadField32<Handle>(entry, offsetof(FilterEntry, compSpec));
  int16_t result = kFailed;
  bool done = false;
  // Selector -1 tries the silent setup first; it counts only if it reports done and leaves
  // instance data, and otherwise the interactive setup runs with whatever instance the silent call
  // left.
  if (selector == -1) {
    fill(instance);
    done = CallAudioFilter(entry->fileID, kAudioFilterSilentSetup, recordHandle) == kFilterSetupDone &&
           instanceAfter() != nullptr;
    instance = instanceAfter();
    if (done) result = 0;
  }
  if (!done) {
    fill(instance);
    result = CallAudioFilter(entry->fileID, selector == -1 ? int16_t{kAudioFilterSetup} : selector, recordHandle);
    instance = instanceAfter();
  }
  // The title is taken back only on success; the static_assert ties its 32 bytes to the gap before
  // the flags.
  if (result == 0)
    std::memcpy(reinterpret_cast<uint8_t *>(entry) + kFilterTitleOffset,
                reinterpret_cast<const AudioFilterRecord *>(*recordHandle)->title, 32);
  // Stored back even on failure, so a handle the filter made or swapped is not lost from the
  // entry.
  luma::storeField32(entry, offsetof(FilterEntry, compSpec), instance);
  return result;
}
