// A clip's frame and sound: GetClipVideo, CheckClipFrame and
// GetClipAudioSec, which take the clip's speed, span and aspect to its file.
#include <cstring>

#include "engine/plugins/aspect_fit.hpp"
#include "engine/plugins/media_fetch_pixels.hpp"
#include "engine/plugins/media_fetch_sound.hpp"
#include "engine/plugins/media_fetch_time.hpp"
#include "engine/timeline/clip_table.hpp"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_fetch.h"
#include "lumacore/pixel_aspect.h"

namespace luma::fetch {
namespace {

// "Not set", as a buffer's pixel aspect reads when a clip has no picture.
constexpr uint32_t kAspectNotSet = 1;
// The depth CheckClipFrame looks for when the flags hold no depth bits.
constexpr int16_t kDefaultDepth = 24;

// A clip with video and its file; both null otherwise.
struct ClipVideo {
  const ClipRecord *clip = nullptr;
  const media::FileRecord *file = nullptr;
};

// Empty when the clip is unknown, has no video bit in its media type, or its file has no record.
ClipVideo clipVideo(int32_t clipID) {
  const ClipRecord *clip = clips::clipRecord(clipID);
  if (clip == nullptr || (clip->mediaType & kClipVideo) == 0) return {};
  const media::FileRecord *file = media::fileRecord(clip->fileID);
  return file != nullptr ? ClipVideo{clip, file} : ClipVideo{};
}

// The rectangle the clip's frame takes: fitted to the file's frame when
// the clip keeps its aspect.
AspectFit clipFit(const ClipVideo &video, const LRect &rect, uint32_t rectRatio) {
  const FileInfoRec &info = video.file->info;
  // Width and height come from the file's frame as the differences of its third and first, and
  // fourth and second, values.
  const int32_t width = info.frame[2] - info.frame[0], height = info.frame[3] - info.frame[1];
  // A clip that does not lock its aspect, or a file with an empty frame, takes the whole rectangle
  // with no bands.
  if (video.clip->lockaspect == 0 || width <= 0 || height <= 0) return AspectFit{rect, {}};
  PixelAspectRec aspect{};
  // The file's pixel aspect is stored as raw bytes and copied into a PixelAspectRec to read its
  // current value.
  std::memcpy(&aspect, info.pixelAspect, sizeof aspect);
  return fitAspect(width, height, aspect.current, rect, rectRatio);
}

// The clip's time as a time of its file.
int16_t clipTime(const ClipVideo &video, int32_t value, TDB &out) {
  // The file counts as synthetic according to its draw type.
  return clipFileTime(*video.clip, *video.file, importerIsSynthetic(video.file->drawType) != 0, value, out);
}

}  // namespace
}  // namespace luma::fetch

using namespace luma::fetch;

extern "C" {

// An empty rectangle returns before the world is touched, and a world that gives no destination
// returns kFetchNoWorld. A clip without video is drawn black and its aspect marked not set.
// Otherwise the aspect is the destination's own, or the output aspect when it has none.
LUMA_API int16_t GetClipVideo(int32_t time, int32_t clipID, PWorld world, const LRect *rect, int16_t flags) {
  if (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) return kFetchNothingToDraw;
  Destination destination;
  if (!destinationOf(world, *rect, destination)) return kFetchNoWorld;
  const ClipVideo video = clipVideo(clipID);
  if (video.clip == nullptr) {
    fillBlack(destination);
    if (destination.pixelWorld()) ppixSetPixelAspectRatio(destination.pix, kAspectNotSet);
    return kFetchNothingToDraw;
  }
  uint32_t aspect = destination.pixelWorld() ? ppixGetPixelAspectRatio(destination.pix) : 0;
  if (aspect == 0) aspect = static_cast<uint32_t>(GetAGlobal(kSlotOutputPixelAspect));
  const AspectFit fit = clipFit(video, *rect, aspect);
  const int16_t fileID = video.clip->fileID;
  const int32_t fillColor = video.clip->aspectcolor;
  TDB when{};
  int16_t result = clipTime(video, time, when);
  if (result == 0) {
    TDB fileBase{};
    GetFileTimeBase(fileID, &fileBase, 0);
    const FetchSpan span{GetClipIn(clipID, &fileBase), GetClipOut(clipID, &fileBase)};
    // The frame is drawn into the fitted picture and limited to the clip's in and out points in
    // the file's time base; the bands around it take the clip's fill colour even when GetVideo
    // fails, and its result is what the caller gets.
    result = GetVideo(&when, fileID, world, &fit.picture, flags, &span);
    for (const LRect &band : fit.bands) {
      if (band.right > band.left && band.bottom > band.top) fillWorldRect(destination, band, fillColor);
    }
  } else {
    fillBlack(destination);
  }
  if (destination.pixelWorld()) ppixSetPixelAspectRatio(destination.pix, aspect);
  return result;
}

// Only asks whether the frame cache holds the frame at the fitted picture's size and the asked
// depth; nothing is drawn, and any failure along the way reads as 0.
LUMA_API Boolean CheckClipFrame(int32_t time, int32_t clipID, const LRect *rect, int16_t flags) {
  if (rect == nullptr) return 0;
  const ClipVideo video = clipVideo(clipID);
  if (video.clip == nullptr) return 0;
  const AspectFit fit = clipFit(video, *rect, static_cast<uint32_t>(GetAGlobal(kSlotOutputPixelAspect)));
  TDB when{};
  FramePosition at;
  if (clipTime(video, time, when) != 0 || framePosition(*video.file, when, at) != 0) return 0;
  const int16_t depth = (flags & kFetchDepthMask) != 0 ? static_cast<int16_t>(flags & kFetchDepthMask) : kDefaultDepth;
  // The fitted picture moved to the origin, since only its size identifies a cached frame.
  const LRect size{0, 0, fit.picture.right - fit.picture.left, fit.picture.bottom - fit.picture.top};
  return FindFrame(video.clip->fileID, at.frame, &size, depth) != 0 ? 1 : 0;
}

// An unknown clip goes to fetchSoundSecond with file 0 and speed 0, which decides both the result
// and what the buffer holds; a clip rate clipSoundSpeed rejects gives a silent second and
// kFetchBadRequest.
LUMA_API int16_t GetClipAudioSec(int32_t second, int32_t clipID, void *buffer, int16_t flags, int32_t rate) {
  const auto bits = static_cast<uint16_t>(flags);
  const ClipRecord *clip = luma::clips::clipRecord(clipID);
  if (clip == nullptr) return fetchSoundSecond(second, 0, buffer, bits, rate, 0);
  int32_t speed = 0;
  if (!clipSoundSpeed(clip->rate, speed)) {
    fillSoundSilence(buffer, bits, rate);
    return kFetchBadRequest;
  }
  return fetchSoundSecond(second, clip->fileID, buffer, bits, rate, speed);
}

}  // extern "C"
