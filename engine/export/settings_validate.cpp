// Validation of a block before it is used for output: the compiler, its
// video subtype and audio compressor, the frame size, depth, quality, rate
// and audio format they allow, the capture audio format, and the tracks an
// exported clip has.
#include <algorithm>

#include "engine/export/capture_audio.hpp"
#include "engine/export/compiler_catalog.hpp"
#include "engine/export/settings_block.hpp"
#include "lumacore/clips.h"

namespace luma::settings {
namespace {

constexpr int32_t kDepthOrder[] = {32, 16, 8, 4, 2, 1};
constexpr int32_t kDefaultAudioRate = 44100;
constexpr int32_t kMaxAudioRate = 1000000;

void keepWithin(int32_t &value, int32_t low, int32_t high) { value = std::max(low, std::min(value, high)); }

// A time base of no ticks would be divided by: it takes the standard's.
void repairTimeBase(int32_t &scale, int32_t &samplesize, const ProjectSettings &fresh) {
  if (scale > 0 && samplesize > 0) return;
  scale = fresh.general.scale;
  samplesize = fresh.general.samplesize;
}

// Steps 3 to 6: the subtype and what it allows.
void validateVideo(ProjectSettings &s, const CompilerRec &compiler) {
  SettingsVideo &video = s.video;
  std::optional<CompilerSubtypeRec> subtype = findSubtype(compiler, video.subtype);
  if (!subtype) {
    video.subtypeprefs = NilPtr(video.subtypeprefs);
    if ((subtype = findSubtype(compiler, std::nullopt))) video.subtype = subtype->subtype;
  }
  if (!subtype) {
    // A compiler without pictures: the size is kept within any compiler's.
    keepWithin(video.width, 1, kCompilerMaxFrameSize);
    keepWithin(video.height, 1, kCompilerMaxFrameSize);
    return;
  }
  // The record is packed: its fields are read as values. A minimum above
  // the maximum wins.
  const int32_t minWidth = subtype->minWidth, maxWidth = subtype->maxWidth;
  const int32_t minHeight = subtype->minHeight, maxHeight = subtype->maxHeight;
  keepWithin(video.width, minWidth, std::max(minWidth, maxWidth));
  keepWithin(video.height, minHeight, std::max(minHeight, maxHeight));
  if (!psetDepthInMask(video.depth, subtype->depthMask)) {
    const auto *depth = std::find_if(std::begin(kDepthOrder), std::end(kDepthOrder),
                                     [&](int32_t d) { return psetDepthInMask(d, subtype->depthMask) != 0; });
    video.depth = depth != std::end(kDepthOrder) ? *depth : 0;
  }
  if (subtype->fixedRate != 0 && subtype->fixedScale > 0 && subtype->fixedSampleSize > 0) {
    video.scale = s.general.scale = subtype->fixedScale;
    video.samplesize = s.general.samplesize = subtype->fixedSampleSize;
  }
}

// Step 7: the compressor; any rate above 0 (up to 1 MHz), 8 or 16 bits,
// mono or stereo is a PCM format.
void validateAudio(ProjectSettings &s, const CompilerRec &compiler) {
  SettingsAudio &audio = s.audio;
  if (!findAudioCompressor(compiler, audio.subtype)) {
    audio.subtypeprefs = NilPtr(audio.subtypeprefs);
    if (const auto first = findAudioCompressor(compiler, std::nullopt)) audio.subtype = first->code;
  }
  if (audio.audrate <= 0) audio.audrate = kDefaultAudioRate;
  audio.audrate = std::min(audio.audrate, kMaxAudioRate);
  audio.audsamplesize = audio.audsamplesize != 0;
  audio.audstereo = audio.audstereo != 0;
}

// Step 9: an exported clip decides which tracks are written.
void followExportedClip(ProjectSettings &s) {
  const int32_t clip = s.exportrun.clipID;
  if (clip == 0) return;
  const int16_t flags = ScClipFlags(clip);
  if ((flags & kClipAudio) == 0) {
    s.general.doaudio = 0;
    s.general.dovideo = 1;
  } else if ((flags & kClipVideo) == 0) {
    s.general.dovideo = 0;
    s.general.doaudio = 1;
  }
}

}  // namespace
}  // namespace luma::settings

using namespace luma::settings;

extern "C" {

LUMA_API Boolean psetDepthInMask(int32_t depth, int32_t depthMask) {
  if (depth == 24) return (depthMask & kSubtypeDepth24) != 0;
  const bool single = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 32;
  return single && (depthMask & depth) != 0;
}

LUMA_API int32_t psetValidateProjectSettings(Handle block, int32_t kind) {
  ProjectSettings *settings = recordOf(block);
  if (settings == nullptr) return paramErr;
  ProjectSettings &s = *settings;
  const ProjectSettings fresh = freshSettings();
  repairTimeBase(s.general.scale, s.general.samplesize, fresh);
  repairTimeBase(s.video.scale, s.video.samplesize, fresh);

  std::optional<CompilerRec> compiler = findCompiler(s.general.filetype, s.general.classid);
  if (!compiler || !servesKind(*compiler, kind)) {
    disposePrivateBlocks(s);
    psetInvalidateCaptureInfo(&s.captureinfo);
    if ((compiler = firstCompilerServing(kind))) {
      s.general.filetype = compiler->fileType;
      s.general.classid = compiler->classID;
    }
  }
  if (kind == kSettingsForProject || kind == kSettingsForCustom) s.general.doaudio = s.general.dovideo = 1;
  if (compiler) {
    validateVideo(s, *compiler);
    validateAudio(s, *compiler);
  }
  if (s.video.quality != kNoDefaultQuality && (s.video.quality < 0 || s.video.quality > 100)) s.video.quality = 100;
  rectifyCaptureAudio(s.capture);
  followExportedClip(s);
  return compiler ? 0 : kSettingsNoCompiler;
}

}  // extern "C"
