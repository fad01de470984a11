// PhotoFilter: the host of image-editor filters ('ZQFM', "ENTRYPOINT1").
#include "engine/plugins/plugin_entry_call.hpp"
#include "engine/video/photo_parameters.hpp"
#include "engine/video/photo_regions.hpp"
#include "engine/video/pix_owner.hpp"
#include "lumacore/pixel_copy.h"
#include "lumacore/video_filters.h"

namespace luma::filters {
namespace {

// The generic failure result of the host callbacks and of PhotoFilter.
constexpr int16_t kFailed = 1;

// What the host keeps while one call of the module runs; the record's
// hostData points here.
struct EditorCall {
  // Set only while the module runs setup or render; advanceState fails while it is null.
  RegionExchange *regions = nullptr;
  PhotoProgressProc progress = nullptr;
  void *progressData = nullptr;
  // Once true it stays true: later progress reports no longer call the progress proc.
  bool stopped = false;
};

// Valid only while runEditor runs, because the EditorCall lives on its stack.
EditorCall &callOf(ImageEditorRecord *record) { return *static_cast<EditorCall *>(record->hostData); }

// The module's request for new regions: the exchange reads the rectangles and planes from the
// record and writes the clipped ones back.
int16_t advanceState(ImageEditorRecord *record) {
  if (record == nullptr || record->hostData == nullptr) return kFailed;
  EditorCall &call = callOf(record);
  return call.regions != nullptr ? call.regions->advance(*record) : static_cast<int16_t>(kFailed);
}

int16_t reportProgress(ImageEditorRecord *record, int32_t done, int32_t total) {
  if (record == nullptr || record->hostData == nullptr) return 0;
  EditorCall &call = callOf(record);
  // A nonzero answer from the host's progress proc latches the stop.
  if (!call.stopped && call.progress != nullptr && call.progress(done, total, call.progressData) != 0)
    call.stopped = true;
  return call.stopped ? static_cast<int16_t>(kImageEditorStopped) : static_cast<int16_t>(0);
}

LRect boundsOf(PPix pix) {
  LRect bounds{};
  ppixGetBounds(pix, &bounds);
  return bounds;
}

// The size the module works at: twice the width at half width, twice the
// height at half height or in fields, the picture's own when both apply.
LRect workBounds(PPix source, int16_t renderFlags) {
  // For example, a 360x240 picture rendered at half width gives a 720x240 work size.
  const LRect bounds = boundsOf(source);
  const int32_t width = video::width(bounds), height = video::height(bounds);
  const bool halfWidth = (renderFlags & kRenderHalfWidth) != 0;
  const bool halfHeight = (renderFlags & (kRenderField1 | kRenderField2 | kRenderHalfHeight)) != 0;
  // Both flags set, or neither, keeps the picture's own size.
  if (halfWidth == halfHeight) return {0, 0, width, height};
  return halfWidth ? LRect{0, 0, 2 * width, height} : LRect{0, 0, width, 2 * height};
}

ImageEditorRecord hostRecord(const LRect &image, int16_t renderFlags, EditorCall &call) {
  ImageEditorRecord r{};
  r.hostSignature = kImageEditorHostSignature;
  r.imageMode = kImageEditorModeRGB;
  // At 32-bit depth the module gets one more plane, the alpha byte.
  r.planes = (renderFlags & kRenderDepthMask) == kRenderDepth32 ? kImageEditorPlanes + 1 : kImageEditorPlanes;
  r.horizontalResolution = kImageEditorResolution;
  r.verticalResolution = kImageEditorResolution;
  r.foreground = kImageEditorWhite;
  r.background = kImageEditorWhite;
  r.maxMemory = kImageEditorMemory;
  r.imageBounds = image;
  r.renderFlags = renderFlags;
  // With the low planes at 0, a high plane of -1 makes both requests empty until the module sets
  // them.
  r.inHiPlane = r.outHiPlane = -1;
  r.advanceState = advanceState;
  r.progress = reportProgress;
  r.hostData = &call;
  return r;
}

bool asksForRegion(const ImageEditorRecord &r) {
  // Only the rectangles count here; the planes are checked later, when the exchange clips them.
  const auto some = [](const LRect &rect) { return rect.right > rect.left && rect.bottom > rect.top; };
  return some(r.inRect) || some(r.outRect);
}

// The module's render: prepare, start, continue while it asks for regions,
// finish (whatever went before). The first failure is the result.
int16_t renderRegions(ImageEditorEntryProc entry, ImageEditorRecord &r, EditorCall &call, RegionExchange &regions) {
  // The exchange is reachable through the record's hostData only for this call.
  call.regions = &regions;
  int16_t result = entry(kImageEditorPrepare, &r);
  if (result == 0) result = entry(kImageEditorStart, &r);
  // The loop ends when the module fails, progress stopped it, or it clears both rectangles.
  while (result == 0 && !call.stopped && asksForRegion(r)) {
    result = regions.advance(r);
    if (result == 0) result = entry(kImageEditorContinue, &r);
  }
  // Finish is called even when prepare or start failed; the output area the module still holds is
  // then written back.
  const int16_t finished = entry(kImageEditorFinish, &r);
  regions.flush();
  call.regions = nullptr;
  // A stop with no other error is reported as kImageEditorStopped.
  if (result == 0 && call.stopped) result = kImageEditorStopped;
  return result != 0 ? result : finished;
}

// The pictures the module works on: the record's own, or scaled copies of
// the source when the frame is rendered at half width or height; the
// destination starts as a copy of the source.
struct WorkPictures {
  video::PixOwner scaledSource;
  video::PixOwner scaledDestination;
  PPix source = nullptr;
  PPix destination = nullptr;
};

// Returns false when the scaled copies cannot be allocated, or when the destination does not have
// the work size.
bool makeWorkPictures(PPix source, PPix destination, int16_t renderFlags, WorkPictures &work) {
  const LRect bounds = workBounds(source, renderFlags);
  const LRect real = boundsOf(source);
  work.source = source;
  work.destination = destination;
  if (video::width(bounds) != video::width(real) || video::height(bounds) != video::height(real)) {
    work.scaledSource.reset(ppixNew(&bounds));
    work.scaledDestination.reset(ppixNew(&bounds));
    if (work.scaledSource == nullptr || work.scaledDestination == nullptr) return false;
    // The source is scaled into the work size with interpolation; the destination starts empty and
    // is filled below.
    ppixCopy(source, work.scaledSource.get(), nullptr, nullptr, kCopyInterpolate, nullptr);
    work.source = work.scaledSource.get();
    work.destination = work.scaledDestination.get();
  }
  const LRect workRect = boundsOf(work.destination);
  if (video::width(workRect) != video::width(bounds) || video::height(workRect) != video::height(bounds)) return false;
  // The destination starts as a copy of the source, so any area the module never writes keeps the
  // source's pixels.
  if (work.source != work.destination) ppixCopy(work.source, work.destination, nullptr, nullptr, 0, nullptr);
  return true;
}

int16_t runEditor(ImageEditorEntryProc entry, int16_t selector, VideoFilterRecord &fields, PhotoProgressProc progress,
                  void *progressData) {
  PPix source = fields.source;
  PPix destination = fields.destination;
  if (source == nullptr || destination == nullptr) return kFailed;
  WorkPictures work;
  // A destination whose size does not match is also reported as memFullErr.
  if (!makeWorkPictures(source, destination, fields.renderFlags, work)) return memFullErr;
  EditorCall call{nullptr, progress, progressData, false};
  EditorParameters parameters(fields.parameters);
  ImageEditorRecord r = hostRecord(boundsOf(work.destination), fields.renderFlags, call);
  r.parameters = parameters.forModule();
  // Both views come from the work pictures, so the module's coordinates are in work size.
  RegionExchange regions(video::pixView(work.source), video::pixView(work.destination), r.planes);
  int16_t result = 0;
  // Setup runs the module once, with regions available, and then writes back any output area it
  // held.
  if (selector == kFilterSetup) {
    call.regions = &regions;
    result = entry(kImageEditorSetup, &r);
    regions.flush();
  } else {
    result = renderRegions(entry, r, call, regions);
  }
  // The module's parameter handle is given back even after a failure.
  fields.parameters = parameters.writeBack(r.parameters);
  // Scaled work is copied back, interpolated, into the real destination.
  if (work.destination != destination)
    ppixCopy(work.destination, destination, nullptr, nullptr, kCopyInterpolate, nullptr);
  return result;
}

ImageEditorEntryProc editorEntryOf(const LoadedPlugin &plugin) {
  return reinterpret_cast<ImageEditorEntryProc>(plugin.entry(kImageEditorEntryName));
}

}  // namespace
}  // namespace luma::filters

extern "C" int16_t PhotoFilter(int16_t module, int16_t selector, Handle record, PhotoProgressProc progress,
                               void *progressData) {
  using namespace luma::filters;
  // The handle must hold at least a whole VideoFilterRecord, which is used in place.
  if (record == nullptr || *record == nullptr || GetHandleSize(record) < static_cast<int32_t>(sizeof(VideoFilterRecord)))
    return kFailed;
  // Selectors other than render and setup succeed without calling the module.
  if (selector != kFilterRender && selector != kFilterSetup) return 0;
  return static_cast<int16_t>(luma::callPluginEntry<ImageEditorEntryProc>(
      module, kFailed, editorEntryOf, [&](ImageEditorEntryProc entry) {
        // The record is read through the handle's master pointer only inside this callback, and
        // its parameters are written back there.
        return runEditor(entry, selector, *reinterpret_cast<VideoFilterRecord *>(*record), progress, progressData);
      }));
}
