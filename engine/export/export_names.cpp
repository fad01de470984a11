// Names of outputs: the numbered files of a still sequence, and the output
// file that the default export settings propose; settings taken from a
// clip.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/export/settings_block.hpp"
#include "lumacore/clips.h"
#include "lumacore/compile_driver.h"
#include "lumacore/globals.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_files.h"

namespace luma::settings {
namespace {

constexpr int32_t kMinStillDigits = 4;
constexpr int32_t kDefaultExportSlots[] = {kSlotDefaultMovieExport, kSlotDefaultStillExport, kSlotDefaultAudioExport,
                                           kSlotDefaultCustomExport};

// Clears the output record. The path is copied only when it fits with room for the terminator,
// which the cleared record supplies. A longer path leaves the name empty.
void setOutput(int32_t slot, const std::string &path) {
  ProjectSettings *settings = recordOf(reinterpret_cast<Handle>(GetAGlobal(slot)));
  if (settings == nullptr) return;
  FSSpec &output = settings->exportrun.output;
  output = {};
  if (path.size() < sizeof output.name) std::memcpy(output.name, path.data(), path.size());
}

}  // namespace
}  // namespace luma::settings

using namespace luma::settings;

extern "C" {

// The number goes before the extension. For example, "/out/shot.tif", index 7, digits 2 gives
// "/out/shot0007.tif". A dot only in a folder, as in "/a.b/shot", puts the number at the end:
// "/a.b/shot0007".
LUMA_API OSErr CompileStillFileName(const char *path, int32_t index, int32_t digits, char *out) {
  if (path == nullptr || out == nullptr || index < 0) return paramErr;
  const std::string whole = path;
  // The extension is what follows the last dot of the file's own name.
  const size_t slash = whole.find_last_of("/\\");
  const size_t dot = whole.find_last_of('.');
  const size_t cut = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : whole.size();
  char number[16];
  std::snprintf(number, sizeof number, "%0*d", std::clamp(digits, kMinStillDigits, 10), index);
  const std::string named = whole.substr(0, cut) + number + whole.substr(cut);
  // The name and its terminator must fit in kFSSpecPathBytes.
  if (named.size() >= kFSSpecPathBytes) return paramErr;
  std::memcpy(out, named.c_str(), named.size() + 1);
  return noErr;
}

LUMA_API OSErr SettingsFromClip(int32_t clipID, Handle block) {
  ProjectSettings *settings = recordOrGlobal(block);
  if (settings == nullptr || !IsValidClipID(clipID)) return paramErr;
  const int16_t fileID = ClipFile(clipID);
  FileInfoRec info{};
  if (fileID <= 0) return paramErr;
  // A failure from GetInfo is passed on as the result, with the block unchanged.
  if (const int32_t described = GetInfo(fileID, &info, 0); described != 0) return static_cast<OSErr>(described);
  ProjectSettings &s = *settings;
  const bool video = (info.flags & kMediaHasVideo) != 0, audio = (info.flags & kMediaHasAudio) != 0;
  s.general.dovideo = video ? 1 : 0;
  s.general.doaudio = audio ? 1 : 0;
  if (video) {
    const int32_t width = info.frame[2] - info.frame[0], height = info.frame[3] - info.frame[1];
    // A frame with no size leaves the block's width and height as they were.
    if (width > 0 && height > 0) {
      s.video.width = width;
      s.video.height = height;
    }
    // A still file, or one with no usable rate, keeps the block's video rate.
    if (info.video.scale > 0 && info.video.samp > 0 && GetFileIsStill(fileID) == 0) {
      s.video.scale = info.video.scale;
      s.video.samplesize = info.video.samp;
    }
  }
  if (audio) {
    if (info.audio.scale > 0) s.audio.audrate = info.audio.scale;
    // Flag 0x0100 sets stereo and 0x0200 sets 16-bit samples; each is 0 when its bit is clear.
    s.audio.audstereo = (info.audflags & 0x0100) != 0 ? 1 : 0;
    s.audio.audsamplesize = (info.audflags & 0x0200) != 0 ? 1 : 0;
  }
  return noErr;
}

// Joins the project's folder, up to its last slash, with the media file's own name, and proposes
// the result in all four default export slots. A project path without a slash gives the bare name.
LUMA_API void SetupProjectDefaultExportName(const char *mediaFile, const char *project) {
  if (mediaFile == nullptr || project == nullptr) return;
  const std::string media = mediaFile, proj = project;
  const size_t mediaSlash = media.find_last_of("/\\"), projectSlash = proj.find_last_of("/\\");
  const std::string folder = projectSlash == std::string::npos ? std::string() : proj.substr(0, projectSlash + 1);
  const std::string name = mediaSlash == std::string::npos ? media : media.substr(mediaSlash + 1);
  for (const int32_t slot : kDefaultExportSlots) setOutput(slot, folder + name);
}

// Empties the output name in all four default export slots.
LUMA_API void ResetProjectDefaultExportNames(void) {
  for (const int32_t slot : kDefaultExportSlots) setOutput(slot, {});
}

}  // extern "C"
