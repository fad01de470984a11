// The values of a fresh settings block, by video standard.
#include <string>

#include "engine/export/settings_block.hpp"
#include "engine/runtime/indexed_string.hpp"
#include "lumacore/pixel_aspect.h"

namespace luma::settings {
namespace {

constexpr int16_t kStandardList = 1009;
constexpr int16_t kStandardIndex = 13;

constexpr FourCC kAviType = LUMA_FOURCC('A', 'V', 'I', 'V');
constexpr FourCC kAnyClass = LUMA_FOURCC('?', '?', '?', '?');
constexpr FourCC kRawCode = LUMA_FOURCC('R', 'A', 'W', ' ');
constexpr FourCC kDefaultVideoSubtype = LUMA_FOURCC('r', 'p', 'z', 'a');

// What differs between the two standards.
struct Standard {
  int32_t scale, samplesize;  // the time base of the project, the output and capture
  int32_t timeformat;
  int32_t projectlength;      // ticks of an hour, rounded for NTSC
  int32_t width, height;
};
// projectlength is scale times 3600 seconds: PAL gives 25 × 3600 = 90000, and NTSC gives 2997 ×
// 3600 = 10789200, rounded to 10800000.
constexpr Standard kNtsc{2997, 100, 0x4001E, 10800000, 640, 480};
constexpr Standard kPal{25, 1, 0x20019, 90000, 768, 576};

}  // namespace

ProjectSettings defaultSettings(int32_t standard) {
  // Any value other than kVideoStandardPAL, unknown ones included, gets the NTSC values.
  const Standard &s = standard == kVideoStandardPAL ? kPal : kNtsc;
  // The record is value-initialized, so every field not set below is zero and each private-block
  // pointer is null.
  ProjectSettings d{};
  d.general.filetype = kAviType;
  d.general.classid = kAnyClass;
  d.general.samplesize = s.samplesize;
  d.general.scale = s.scale;
  d.general.timeformat = s.timeformat;
  d.general.projectlength = s.projectlength;
  d.general.doaudio = 1;
  d.general.dovideo = 1;
  d.general.range = 1;
  d.general.openwhendone = 1;

  d.video.subtype = kDefaultVideoSubtype;
  d.video.width = s.width;
  d.video.height = s.height;
  d.video.samplesize = s.samplesize;
  d.video.scale = s.scale;
  d.video.quality = 100;
  d.video.depth = 16;
  d.video.aspect43 = 1;
  d.video.pixelAspect = 0x10001;

  d.audio.subtype = kRawCode;
  d.audio.audrate = 44100;
  d.audio.audsamplesize = 1;
  d.audio.audstereo = 1;
  d.audio.interleave = 3;
  d.audio.previewmintracks = 3;
  d.audio.previewminfilters = 1;

  d.datarate.datarate = 1000;
  d.datarate.comppct = 5;
  d.datarate.forcerecomp = 1;
  d.keyframes.keyframeevery = 15;

  SettingsCapture &c = d.capture;
  c.filetype = kAviType;
  c.classID = kAnyClass;
  c.scale = s.scale;
  c.samplesize = s.samplesize;
  c.width = s.width;
  c.height = s.height;
  c.constrain = c.useframesize = c.reportdrops = c.capvid = c.capaud = 1;
  c.preroll = 5;
  c.caplim = 600;
  c.subtype = kRawCode;
  c.audrate = 44100;
  c.audsamplesize = 1;
  c.audstereo = 1;
  // The capture information is marked invalid through the same call the reader uses, rather than
  // being left zeroed.
  psetInvalidateCaptureInfo(&d.captureinfo);
  return d;
}

// The standard is looked up on every call, so a change in the indexed string shows up in the next
// fresh block.
ProjectSettings freshSettings() { return defaultSettings(psetVideoStandard()); }

}  // namespace luma::settings

using namespace luma::settings;

extern "C" {

LUMA_API int32_t psetVideoStandard(void) {
  const std::string standard = luma::indexedString(kStandardList, kStandardIndex);
  // PAL and SECAM share the PAL values; any other text selects NTSC.
  return standard == "PAL" || standard == "SECAM" ? kVideoStandardPAL : kVideoStandardNTSC;
}

LUMA_API void psetInvalidateCaptureInfo(SettingsCaptureInfo *record) {
  // A null record is ignored.
  if (record == nullptr) return;
  *record = SettingsCaptureInfo{0, LUMA_FOURCC('X', 'x', 'X', 'x'), 0, 0x7FFF0001, 4, -1};
}

LUMA_API OSErr psetSetDefaultSettings(Handle block) {
  ProjectSettings *settings = recordOf(block);
  if (settings == nullptr) return paramErr;
  // The old private blocks are disposed first: the fresh values carry none and would overwrite the
  // only pointers to them.
  disposePrivateBlocks(*settings);
  *settings = freshSettings();
  return noErr;
}

}  // extern "C"
