// The compiler's frames: rendered (a clip through media fetch, the timeline
// through the renderer), post-processed (noise filter, gamma, crop), or
// handed over as the source file's stored frame; and their descriptions.
#include <algorithm>
#include <cstring>

#include "engine/export/compile_run.hpp"
#include "engine/export/compile_seams.hpp"
#include "engine/plugins/compiler_progress.hpp"
#include "lumacore/clips.h"
#include "lumacore/compile_driver.h"
#include "lumacore/globals.h"
#include "lumacore/image_kernels.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_fetch.h"
#include "lumacore/media_files.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/render_contexts.h"

namespace luma::compile {
namespace {

// The run every callback serves. setActiveRun sets it, and a callback that finds it null answers
// compNoCompileRecord.
CompileRun *gRun = nullptr;

// Gamma 10 and gamma 0 both leave the picture as it is. specialProcessingActive and postProcess
// skip DoGamma for either value.
constexpr int32_t kNeutralGamma = 10;
constexpr int32_t kApplyFilters = 2;  // render options: the items' video filters run
// A noise filter of 2 runs DoGaussian and 3 runs DoMedian. Any other nonzero value runs DoBlur.
constexpr uint8_t kNoiseGaussian = 2, kNoiseMedian = 3;
// The value written back into the output pixel-aspect slot when a RenderSlots goes out of scope.
constexpr intptr_t kSquarePixels = 0x00010001;

// Slots 183, 182 and 397 take the project's values while a frame renders;
// 397 goes back to square pixels afterwards.
class RenderSlots {
 public:
  // Sets the slots before anything renders. The destructor resets the aspect slot on every way out
  // of render, the clip path's early return included. The deinterlace and best-resize slots keep
  // the project's values.
  explicit RenderSlots(const ProjectSettings &s) {
    SetAGlobal(kSlotDeinterlace, s.special.predinterlace);
    SetAGlobal(kSlotBestResize, s.special.bestresize);
    SetAGlobal(kSlotOutputPixelAspect, static_cast<uint32_t>(s.video.pixelAspect));
  }
  ~RenderSlots() { SetAGlobal(kSlotOutputPixelAspect, kSquarePixels); }
  RenderSlots(const RenderSlots &) = delete;
  RenderSlots &operator=(const RenderSlots &) = delete;
};

// Compile and 32-bit depth are always set. A fieldtype of 1 adds field 1, 2 adds field 2, and any
// other value adds neither.
int32_t renderFlags(const ProjectSettings &s) {
  int32_t flags = kRenderCompile | kRenderDepth32;
  if (s.video.fieldtype == 1) flags |= kRenderField1;
  if (s.video.fieldtype == 2) flags |= kRenderField2;
  return flags;
}

// The rendered picture of frame n, the run's own.
int32_t render(CompileRun &run, int32_t frame, PPix &out) {
  const ProjectSettings &s = run.values();
  RenderSlots slots(s);
  const int32_t time = frameTime(run, frame);
  if (run.clipID != 0) {
    // out is the clip world's own picture, set before the fetch, so the caller gets that world's
    // picture even when the fetch draws nothing. GetClipVideo draws at 32 bits over run.bounds.
    out = pwGetPPix(run.clipWorld);
    const int16_t fetched = GetClipVideo(time, run.clipID, run.clipWorld, &run.bounds, 32);
    // A clip without pictures at that time shows black.
    return fetched == kFetchNothingToDraw ? 0 : fetched;
  }
  // With video filters ignored, the renderer gets options 0. Otherwise it gets the bit that runs
  // the items' filters.
  const int32_t options = s.rendering.ignorevidfilters != 0 ? 0 : kApplyFilters;
  // Goes through the installed TimelineRendering calls, with time in timeline-base ticks from
  // frameTime.
  return timelineRendering().frame(run.context, run.mask, time, run.timelineBase, run.bounds, renderFlags(s), options,
                                   run.timeline, &out);
}

// Allocates the run's pixmap on first use and reuses it for every later frame;
// releaseCallbackState frees it. On a failed allocation the field stays null, so the next frame
// tries again.
PPix ensurePix(PPix &pix, const LRect &bounds) {
  if (pix == nullptr) pix = ppixNew(&bounds);
  return pix;
}

// The noise filter, gamma and crop, in that order; the picture delivered.
int32_t postProcess(CompileRun &run, PPix rendered, PPix &out) {
  const SettingsSpecial &special = run.values().special;
  PPix picture = rendered;
  if (special.noisefilter != 0) {
    // The filter reads the rendered picture and writes into the run's postPix, leaving the
    // renderer's picture untouched.
    PPix filtered = ensurePix(run.postPix, run.bounds);
    if (filtered == nullptr) return memFullErr;
    if (special.noisefilter == kNoiseGaussian)
      DoGaussian(picture, filtered);
    else if (special.noisefilter == kNoiseMedian)
      DoMedian(picture, filtered);
    else
      DoBlur(picture, filtered);
    picture = filtered;
  }
  if (special.gamma != 0 && special.gamma != kNeutralGamma) {
    // A copy is needed only when no noise filter ran. After a filter, picture is already postPix,
    // and gamma works on it in place.
    if (picture == rendered) {
      // The renderer's picture may be a cached frame: gamma works on a copy.
      PPix copy = ensurePix(run.postPix, run.bounds);
      if (copy == nullptr) return memFullErr;
      ppixCopy(rendered, copy, &run.bounds, &run.bounds, 0, nullptr);
      picture = copy;
    }
    DoGamma(picture, special.gamma);
  }
  // bounds is (0, 0, width, height), so an unchanged rectangle means no crop, and the picture is
  // delivered as it is.
  const LRect crop = cropRect(special, run.bounds);
  const bool cropped = crop.left != 0 || crop.top != 0 || crop.right != run.bounds.right ||
                       crop.bottom != run.bounds.bottom;
  if (!cropped) {
    out = picture;
    return 0;
  }
  PPix delivered = ensurePix(run.outPix, run.outBounds);
  if (delivered == nullptr) return memFullErr;
  // Copies the crop rectangle into outBounds. The copy's result is the callback's result, with out
  // already set to outPix.
  const OSErr copied = ppixCopy(picture, delivered, &crop, &run.outBounds, 0, nullptr);
  out = delivered;
  return copied;
}

// Frames from n on that show the same picture: a still clip's all do.
int32_t sameFrames(const CompileRun &run, int32_t frame) {
  // For a still file every remaining frame matches. With frameCount 100 and frame 30 that is 70,
  // counting frame 30 itself; otherwise the count is 1.
  if (run.clipID != 0 && GetFileIsStill(ClipFile(run.clipID)) != 0) return run.frameCount - frame;
  return 1;
}

// Key frames count from frame 0: with every 15, frames 0, 15, 30 and so on are key frames. An
// interval of 0 or less, or the option off, gives none.
bool keyFrame(const ProjectSettings &s, int32_t frame) {
  const int32_t every = s.keyframes.keyframeevery;
  return s.keyframes.dokeyframeevery != 0 && every > 0 && frame % every == 0;
}

int32_t passThroughFrame(CompileRun &run, int32_t frame, CompressedFrameRec *buffer) {
  // The frame handed out last goes back to its importer first, so the run holds at most one
  // compressed frame.
  if (run.passFile != 0) importDisposeCompressedFrame(run.passFile, &run.passFrame);
  run.passFile = 0;
  run.passFrame = {};
  CompileFrameSource source{};
  // Only a frame that describeFrame judges copyable from the clip's file can be passed through.
  if (describeFrame(frame, &source) != 0 || source.kind != kFrameCopyCompressed) return compNoCompileRecord;
  const int16_t fileID = ClipFile(run.clipID);
  if (importGetCompressedFrame(fileID, source.fileFrame, &run.passFrame) != 0) return compNoCompileRecord;
  // passFile is set only on success, so releaseCallbackState disposes only a frame the importer
  // really gave.
  run.passFile = fileID;
  *buffer = run.passFrame;
  return 0;
}

// Whether two rates (ticks per second over ticks per frame) are equal.
bool sameRate(const TDB &a, const TDB &b) {
  // Cross products in 64 bits cannot overflow. For example, 30/1 against 600/20 gives 30*20 =
  // 600*1, so the rates are equal.
  return int64_t{a.scale} * b.samp == int64_t{b.scale} * a.samp;
}

}  // namespace

CompileRun *activeRun() { return gRun; }
void setActiveRun(CompileRun *run) { gRun = run; }

bool specialProcessingActive(const SettingsSpecial &special) {
  const bool crop = special.cropleft != 0 || special.cropright != 0 || special.croptop != 0 || special.cropbottom != 0;
  return crop || (special.gamma != 0 && special.gamma != kNeutralGamma) || special.noisefilter != 0;
}

// Needs bounds at least one pixel wide and tall, so that each clamp range is ordered. For example,
// with bounds (0,0,640,480) and cropleft 700, left becomes 639 and right 640: one column.
LRect cropRect(const SettingsSpecial &special, const LRect &bounds) {
  LRect crop{bounds.left + special.cropleft, bounds.top + special.croptop, bounds.right - special.cropright,
             bounds.bottom - special.cropbottom};
  crop.left = std::clamp(crop.left, bounds.left, bounds.right - 1);
  crop.top = std::clamp(crop.top, bounds.top, bounds.bottom - 1);
  crop.right = std::clamp(crop.right, crop.left + 1, bounds.right);
  crop.bottom = std::clamp(crop.bottom, crop.top + 1, bounds.bottom);
  return crop;
}

// Frame times samp gives export-base ticks. These are capped at INT32_MAX before the 32-bit
// conversion, then startOffset is added.
int32_t frameTime(const CompileRun &run, int32_t frame) {
  const int64_t ticks = int64_t{frame} * run.exportBase.samp;
  const int32_t converted =
      TDB_TimePosConvert(static_cast<int32_t>(std::min<int64_t>(ticks, INT32_MAX)), &run.exportBase, &run.timelineBase);
  return run.startOffset + converted;
}

int32_t getFrame(int32_t frame, CompressedFrameRec *buffer, int32_t *rowBytes, CompileFrameDesc *description,
                 Boolean passThrough) {
  CompileRun *run = gRun;
  if (run == nullptr || buffer == nullptr || rowBytes == nullptr) return compNoCompileRecord;
  // The abort check comes before the range check, so an abort stops the compile even on an
  // out-of-range frame number.
  if (const int32_t stop = compilers::checkAbort(run->record, frame, run->frameCount); stop != 0) return stop;
  if (frame < 0 || frame >= run->frameCount) return paramErr;
  const ProjectSettings &s = run->values();
  // Pass-through skips rendering, post-processing and the description.
  if (passThrough != 0) return passThroughFrame(*run, frame, buffer);

  PPix rendered = nullptr;
  if (const int32_t result = render(*run, frame, rendered); result != 0) return result;
  // A render that reports success but yields no picture counts as a failure.
  if (rendered == nullptr) return compNoCompileRecord;
  PPix delivered = rendered;
  if (specialProcessingActive(s.special)) {
    if (const int32_t result = postProcess(*run, rendered, delivered); result != 0) return result;
  }
  buffer->data = ppixGetPixels(delivered);
  // The byte count uses the delivered height (outBounds), since a crop delivers outPix.
  buffer->byteCount = ppixGetRowbytes(delivered) * (run->outBounds.bottom - run->outBounds.top);
  *rowBytes = ppixGetRowbytes(delivered);
  if (description != nullptr) {
    description->sameFrames = sameFrames(*run, frame);
    description->onMarker = 0;
    description->keyFrame = keyFrame(s, frame) ? 1 : 0;
  }
  return 0;
}

// Returns 0 in every case but a missing run or source; the kind tells whether the frame is copied
// or rendered.
int32_t describeFrame(int32_t frame, CompileFrameSource *source) {
  const CompileRun *run = gRun;
  if (run == nullptr || source == nullptr) return compNoCompileRecord;
  *source = {};
  source->kind = kFrameRender;
  // A clip played as it is stored, at the output's rate, with nothing to
  // change in its pictures, can be copied from its file.
  if (run->clipID == 0 || specialProcessingActive(run->values().special) || ClipRate(run->clipID) != 100.0f ||
      GetClipBackwards(run->clipID) != 0)
    return 0;
  const int16_t fileID = ClipFile(run->clipID);
  FileInfoRec info{};
  // A GetFileInfo result of 0 is taken as no information, and the frame is rendered.
  if (fileID <= 0 || GetFileInfo(fileID, &info) == 0 || (info.flags & kMediaHasVideo) == 0) return 0;
  const TDB fileBase = info.video;
  // The file's rate must equal the export rate as a ratio, not field by field.
  if (fileBase.scale <= 0 || fileBase.samp <= 0 || !sameRate(fileBase, run->exportBase)) return 0;
  const int32_t fileFrame = TDB_TimePosConvert(frameTime(*run, frame), &run->timelineBase, &fileBase) / fileBase.samp;
  const int32_t fileFrames = fileBase.value / fileBase.samp;
  // The frame must fall within value / samp frames of the file base.
  if (fileFrame < 0 || fileFrame >= fileFrames) return 0;
  source->kind = kFrameCopyCompressed;
  source->width = info.frame[2] - info.frame[0];
  source->height = info.frame[3] - info.frame[1];
  source->importerKey = GetFileDraw(fileID);
  source->fileFrame = fileFrame;
  // How many more frames stay copyable in both the compile and the file. With frameCount 100 and
  // frame 90 that is 9; with fileFrames 50 and fileFrame 45 that is 4; the answer is 4.
  source->followingFrames = std::min(run->frameCount - 1 - frame, fileFrames - 1 - fileFrame);
  return 0;
}

// Writes into the run's private settings, which getFrame reads on every frame. Later frames
// therefore see the new field type and key-frame interval. Flags are stored as 0 or 1.
int32_t writeSettings(const CompilerSettingsRec *chosen) {
  CompileRun *run = gRun;
  if (run == nullptr || chosen == nullptr) return compNoCompileRecord;
  ProjectSettings &s = run->values();
  // The frame size stays: the render sequence was made for it.
  s.video.subtype = chosen->subtype;
  s.video.quality = chosen->quality;
  s.video.fieldtype = chosen->fieldtype;
  s.audio.audrate = chosen->audrate;
  s.audio.audsamplesize = chosen->audsamplesize;
  s.audio.audstereo = chosen->audstereo != 0 ? 1 : 0;
  s.datarate.datarate = chosen->datarate;
  s.keyframes.keyframeevery = chosen->keyframeevery;
  s.keyframes.dokeyframeevery = chosen->dokeyframeevery != 0 ? 1 : 0;
  return 0;
}

// Gives back the pass-through frame, then disposes both pixmaps and nulls them, so a second call
// does nothing more.
void releaseCallbackState(CompileRun &run) {
  if (run.passFile != 0) importDisposeCompressedFrame(run.passFile, &run.passFrame);
  run.passFile = 0;
  for (PPix *pix : {&run.postPix, &run.outPix}) {
    if (*pix != nullptr) ppixDispose(*pix);
    *pix = nullptr;
  }
}

}  // namespace luma::compile
