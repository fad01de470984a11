// Reading and setting single values of a block, or of the global block.
// Without a block the answers are those of a fresh one, so that callers
// running before start-up made the global block see sensible values.
#include "engine/export/settings_block.hpp"
#include "lumacore/media_files.h"

namespace {

using namespace luma::settings;

// The value of the field in the block named (the global one for null), or
// in a fresh block.
template <typename Field>
auto read(Handle block, Field field) {
  if (const ProjectSettings *settings = recordOrGlobal(block)) return field(*settings);
  return field(freshSettings());
}

template <typename Change>
void change(Handle block, Change apply) {
  if (ProjectSettings *settings = recordOrGlobal(block)) apply(*settings);
}

}  // namespace

extern "C" {

LUMA_API int32_t psetGetOutWidth(Handle block) {
  return read(block, [](const ProjectSettings &s) { return s.video.width; });
}
LUMA_API int32_t psetGetOutHeight(Handle block) {
  return read(block, [](const ProjectSettings &s) { return s.video.height; });
}
LUMA_API int32_t psetGetPixelAspectRatio(Handle block) {
  return read(block, [](const ProjectSettings &s) { return s.video.pixelAspect; });
}
LUMA_API int32_t psetGetFieldType(Handle block) {
  return read(block, [](const ProjectSettings &s) { return s.video.fieldtype; });
}
LUMA_API Boolean psetIsStereo(Handle block) {
  return read(block, [](const ProjectSettings &s) { return Boolean(s.audio.audstereo != 0); });
}
LUMA_API Boolean psetIs16BitAudio(Handle block) {
  return read(block, [](const ProjectSettings &s) { return Boolean(s.audio.audsamplesize != 0); });
}
LUMA_API int32_t psetGetAudRate(Handle block) {
  return read(block, [](const ProjectSettings &s) { return s.audio.audrate; });
}
LUMA_API Boolean psetDoVideo(Handle block) {
  return read(block, [](const ProjectSettings &s) { return Boolean(s.general.dovideo != 0); });
}
LUMA_API Boolean psetDoAudio(Handle block) {
  return read(block, [](const ProjectSettings &s) { return Boolean(s.general.doaudio != 0); });
}
LUMA_API FourCC psetGetVideoFileType(Handle block) {
  return read(block, [](const ProjectSettings &s) { return s.general.filetype; });
}
LUMA_API FourCC psetGetClassID(Handle block) {
  return read(block, [](const ProjectSettings &s) { return s.general.classid; });
}
LUMA_API int32_t psetGetTimeFormat(Handle block) {
  return read(block, [](const ProjectSettings &s) { return s.general.timeformat; });
}
LUMA_API void psetSetTimeFormat(Handle block, int32_t format) {
  change(block, [format](ProjectSettings &s) { s.general.timeformat = format; });
}
LUMA_API Boolean psetRecompressAlways(Handle block) {
  return read(block, [](const ProjectSettings &s) { return Boolean(s.datarate.forcerecomp != 0); });
}
LUMA_API int32_t psetGetProjectScale(Handle block) {
  return read(block, [](const ProjectSettings &s) { return s.general.scale; });
}
LUMA_API int32_t psetGetProjectSampleSize(Handle block) {
  return read(block, [](const ProjectSettings &s) { return s.general.samplesize; });
}
LUMA_API Boolean psetGetCapAudio(Handle block) {
  return read(block, [](const ProjectSettings &s) { return Boolean(s.capture.capaud != 0); });
}
LUMA_API void psetSetCapAudio(Handle block, Boolean on) {
  change(block, [on](ProjectSettings &s) { s.capture.capaud = on != 0; });
}
LUMA_API Boolean psetGetCapVideo(Handle block) {
  return read(block, [](const ProjectSettings &s) { return Boolean(s.capture.capvid != 0); });
}
LUMA_API void psetSetCapVideo(Handle block, Boolean on) {
  change(block, [on](ProjectSettings &s) { s.capture.capvid = on != 0; });
}
LUMA_API FourCC psetGetCapFileType(Handle block) {
  return read(block, [](const ProjectSettings &s) { return s.capture.filetype; });
}

// The file's frame equals the output size and its frame rate the output
// rate (scale / samplesize, compared as cross products in 64 bits).
LUMA_API Boolean FileMatchesVideoSettings(int16_t fileID, Handle block) {
  FileInfoRec info{};
  if (!GetFileInfo(fileID, &info) || (info.flags & kMediaHasVideo) == 0) return 0;
  return read(block, [&info](const ProjectSettings &s) {
    const SettingsVideo &v = s.video;
    const bool size = int64_t{info.frame[2]} - info.frame[0] == v.width &&
                      int64_t{info.frame[3]} - info.frame[1] == v.height;
    const bool rate = info.video.scale > 0 && info.video.samp > 0 && v.scale > 0 && v.samplesize > 0 &&
                      int64_t{info.video.scale} * v.samplesize == int64_t{v.scale} * info.video.samp;
    return Boolean(size && rate);
  });
}

}  // extern "C"
