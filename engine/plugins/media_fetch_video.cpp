// GetVideo: a file's frame at a time, from the frame cache or its plug-in,
// into a rectangle of a world.
#include <optional>

#include "engine/plugins/importer_seams.hpp"
#include "engine/plugins/media_fetch_draw.hpp"
#include "engine/plugins/media_fetch_scratch.hpp"
#include "engine/plugins/media_fetch_seams.hpp"
#include "engine/plugins/plugin_status.hpp"
#include "engine/video/ppix_header.hpp"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/project_settings.h"

namespace luma::fetch {
namespace {

constexpr FourCC kTitleType = LUMA_FOURCC('T', 'I', 'T', 'L');
constexpr FourCC kLayerType = LUMA_FOURCC('L', 'A', 'Y', 'R');
constexpr FourCC kAviType = LUMA_FOURCC('A', 'V', 'I', 'V');
constexpr FourCC kMovieType = LUMA_FOURCC('M', 'o', 'o', 'V');
constexpr int16_t kDefaultDepth = 24;
// The file's alphaType for pictures without alpha.
constexpr uint8_t kAlphaNone = 5;
// A frame at least this large is interpolated when slot 183 asks for it.
constexpr int32_t kLargeWidth = 640, kLargeHeight = 480;
// The size of the shared thumbnail world of slot 55.
constexpr int32_t kThumbnailWidth = 60, kThumbnailHeight = 45;
// The field kept when a large frame is interpolated.
constexpr int32_t kKeptField = 1;

bool slotSet(int32_t slot) { return GetAGlobal(slot) != 0; }

// The caller's buffer of slot 80 when it is a 32-bit pixel buffer that
// holds the size; the slot may hold anything else.
PPix callerPicture(int32_t width, int32_t height) {
  const auto pix = reinterpret_cast<PPix>(GetAGlobal(kSlotRenderState));
  if (pix == nullptr || !ScInLowRegion(pix) || !ScIsValidHandle(pix) ||
      GetHandleSize(pix) != static_cast<int32_t>(sizeof(video::PPixHeader)) || ppixGetDepth(pix) != 32) {
    return nullptr;
  }
  LRect bounds{};
  ppixGetBounds(pix, &bounds);
  return bounds.right - bounds.left >= width && bounds.bottom - bounds.top >= height ? pix : nullptr;
}

// The off-screen picture of one fetch, at its top-left: the shared
// thumbnail world for a 60 x 45 picture, a world around the caller's
// buffer of slot 80 when set, else a scratch picture.
class OffscreenPicture {
 public:
  OffscreenPicture(int32_t width, int32_t height) {
    const LRect area{0, 0, width, height};
    if (width == kThumbnailWidth && height == kThumbnailHeight) {
      const auto world = static_cast<PWorld>(GetAGlobal(kSlotThumbnailWorld));
      if (const PPix pix = pwGetPPix(world); pix != nullptr && holds(pix, width, height)) {
        target_ = {world, pix, area};
        return;
      }
    }
    if (const PPix pix = callerPicture(width, height); pix != nullptr) {
      registered_ = RegPWorldBits(pix, false);
      if (registered_ != 0) {
        target_ = {registered_, pix, area};
        return;
      }
    }
    scratch_.emplace(width, height);
    if (*scratch_) target_ = {scratch_->world(), scratch_->pix(), area};
  }
  ~OffscreenPicture() {
    if (registered_ != 0) pwDispose(registered_);
  }
  OffscreenPicture(const OffscreenPicture &) = delete;
  OffscreenPicture &operator=(const OffscreenPicture &) = delete;

  explicit operator bool() const { return target_.pix != nullptr; }
  const DrawTarget &target() const { return target_; }

 private:
  static bool holds(PPix pix, int32_t width, int32_t height) {
    LRect bounds{};
    ppixGetBounds(pix, &bounds);
    return bounds.right - bounds.left >= width && bounds.bottom - bounds.top >= height;
  }

  std::optional<ScratchPicture> scratch_;
  PWorld registered_ = 0;
  DrawTarget target_;
};

// The caller's flags with their depth set and the decisions of the file
// and the slots taken: whether the frame goes through the cache, is drawn
// off-screen, is interpolated.
struct Decisions {
  int32_t flags = 0;
  bool interpolate = false;
};

Decisions decide(const VideoFetch &fetch, const Destination &destination, int32_t flags) {
  const media::FileRecord &record = *fetch.file.record;
  if ((flags & kFetchDepthMask) == 0) flags |= kDefaultDepth;
  if (record.isStill && (flags & kFetchCacheStills) != 0) flags |= kFetchUseCache;
  // The byte after the still flag marks files drawn off-screen: those whose
  // importer opens its files itself.
  if (record.importerOpens) {
    flags |= kFetchOffscreen;
    if ((flags & kFetchCacheStills) != 0) flags |= kFetchUseCache;
  }
  if (record.framesTemporary != 0 && !slotSet(kSlotCompileState)) flags &= ~kFetchUseCache;
  const bool large = record.info.frame[2] >= kLargeWidth && record.info.frame[3] >= kLargeHeight &&
                     (fetch.file.isImporter ? !record.isStill
                                            : record.fileType == kAviType || record.fileType == kMovieType);
  Decisions decisions;
  decisions.interpolate = slotSet(kSlotDeinterlace) && large;
  if (decisions.interpolate || slotSet(kSlotBestResize)) flags |= kFetchOffscreen;
  // Importers never draw into a window here: the display is off-screen. A
  // rectangle reaching outside the destination is drawn whole and clipped
  // by the copy, and another depth than the world's is drawn apart.
  const int32_t depth = flags & kFetchDepthMask;
  if (!destination.pixelWorld() || !destination.inside ||
      (depth == kDefaultDepth ? 32 : depth) != pwGetDepth(destination.world)) {
    flags |= kFetchOffscreen;
  }
  decisions.flags = flags;
  return decisions;
}

// The project's field type when the frame is built from two field renders.
int32_t fieldRenders(const VideoFetch &fetch, const Destination &destination) {
  if (!fetch.file.isImporter || fetch.file.caps.fieldImport == 0 || fetch.file.record->isStill ||
      !destination.pixelWorld() || slotSet(kSlotFieldPass)) {
    return 0;
  }
  const int32_t type = psetGetFieldType(nullptr);
  return type == 1 || type == 2 ? type : 0;
}

int16_t drawCached(FrameRef entry, const Destination &destination, int16_t depth) {
  const auto finish = [&](const DrawTarget &into) {
    GetFrame(entry, into.area.left, into.area.top, into.pix);
    // A depth-32 entry may serve a depth-24 request.
    if (depth == kDefaultDepth) setOpaque(into);
  };
  if (destination.pixelWorld()) {
    finish(destination.local);
    return 0;
  }
  const ScratchPicture picture(destination.local.width(), destination.local.height());
  if (!picture) return kFetchNoWorld;
  const DrawTarget drawn{picture.world(), picture.pix(), {0, 0, destination.local.width(), destination.local.height()}};
  finish(drawn);
  showInDestination(drawn, destination);
  return 0;
}

// Whether a frame of that size may be drawn at its own size: a size from a
// media description chooses no larger buffer than kFetchBufferLimit.
bool ownSizeDrawable(int32_t width, int32_t height) {
  return width > 0 && height > 0 && int64_t{width} * height * 4 <= kFetchBufferLimit;
}

int16_t fetchVideo(TDB &time, int16_t fileID, const Destination &destination, uint16_t flags, const FetchSpan *span) {
  VideoFetch fetch;
  fetch.fileID = fileID;
  fetch.file = importers::importerFile(fileID);
  fetch.span = span;
  if (fetch.file.record == nullptr) return kFetchUnknownFile;
  if (const int16_t error = framePosition(*fetch.file.record, time, fetch.at); error != 0) return error;
  fetch.timeValue = time.value;
  const media::FileRecord &record = *fetch.file.record;
  const FourCC fileType = record.fileType;
  const int32_t frameWidth = record.info.frame[2] - record.info.frame[0];
  const int32_t frameHeight = record.info.frame[3] - record.info.frame[1];
  std::optional<importers::FrameMemoryReservation> memory;
  if (!(fetch.file.isImporter && fetch.file.caps.isSynthetic != 0) && fileType != kTitleType) memory.emplace();

  const Decisions decisions = decide(fetch, destination, flags);
  fetch.flags = decisions.flags;
  fetch.depth = static_cast<int16_t>(fetch.flags & kFetchDepthMask);
  const bool cached = (fetch.flags & kFetchUseCache) != 0;
  const int32_t width = destination.local.width(), height = destination.local.height();
  const LRect size{0, 0, width, height};
  if (cached) {
    if (const FrameRef entry = FindFrame(fileID, fetch.at.frame, &size, fetch.depth); entry != 0) {
      return drawCached(entry, destination, fetch.depth);
    }
  }
  fetch.fieldType = fieldRenders(fetch, destination);
  const int16_t cacheDepth = fileType == kLayerType ? int16_t{32} : fetch.depth;

  if ((fetch.flags & kFetchOffscreen) == 0) {
    if (const int32_t result = drawFrame(fetch, destination.local); result != 0) return pluginStatus(result);
    if (fetch.depth == kDefaultDepth) setOpaque(destination.local);
    if (cached) AddFrame(fileID, fetch.at.frame, &destination.local.area, cacheDepth, destination.pix);
    return 0;
  }

  // An interpolated movie frame is drawn at its own size and scaled after.
  const bool ownSize = decisions.interpolate && (fileType == kAviType || fileType == kMovieType) &&
                       (frameWidth != width || frameHeight != height) && ownSizeDrawable(frameWidth, frameHeight);
  const OffscreenPicture picture(ownSize ? frameWidth : width, ownSize ? frameHeight : height);
  if (!picture) return kFetchNoWorld;
  if (const int32_t result = drawFrame(fetch, picture.target()); result != 0) return pluginStatus(result);
  // The importer's picture has no alpha of its own: the file says so, or
  // the caller asked for 24 bits.
  const media::FileRecord *drawn = media::fileRecord(fileID);
  const bool noAlpha = drawn != nullptr && (drawn->info.alphaType == kAlphaNone || drawn->info.depth == 24);
  if (fetch.depth == kDefaultDepth || (fetch.file.isImporter && noAlpha)) setOpaque(picture.target());
  DrawTarget result = picture.target();
  std::optional<ScratchPicture> scaled;
  if (decisions.interpolate) {
    interpolateFrame(result.pix, result.area, kKeptField);
    if (ownSize) {
      scaled.emplace(width, height);
      if (!*scaled) return kFetchNoWorld;
      const DrawTarget into{scaled->world(), scaled->pix(), size};
      const LRect from = result.inBounds(), to = into.inBounds();
      ppixCopy(result.pix, into.pix, &from, &to, 0, nullptr);
      result = into;
    }
  }
  if (cached) AddFrame(fileID, fetch.at.frame, &result.area, cacheDepth, result.pix);
  showInDestination(result, destination);
  return 0;
}

}  // namespace
}  // namespace luma::fetch

using namespace luma::fetch;

extern "C" {

LUMA_API int16_t GetVideo(TDB *time, int16_t fileID, PWorld world, const LRect *rect, int16_t flags,
                          const FetchSpan *span) {
  if (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) return kFetchNothingToDraw;
  Destination destination;
  if (!destinationOf(world, *rect, destination)) return kFetchNoWorld;
  const int16_t result = time != nullptr ? fetchVideo(*time, fileID, destination, static_cast<uint16_t>(flags), span)
                                         : int16_t{kFetchBadRequest};
  if (result != 0) fillBlack(destination);
  return result;
}

}  // extern "C"
