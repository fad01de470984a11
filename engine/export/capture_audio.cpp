/*
 * Packs a capture record's sample size and channel count into form flags, lets recmodRectifyAudio
 * adjust them and the rate, and writes the answer back.
 */
#include "engine/export/capture_audio.hpp"

#include "engine/export/settings_block.hpp"
#include "lumacore/record_module_host.h"

namespace luma::settings {
namespace {

// A nonzero audsamplesize means 16-bit; audstereo picks stereo over mono.
int32_t formOf(const SettingsCapture &capture) {
  if (capture.audsamplesize != 0) return capture.audstereo != 0 ? kCaptureAudio16BitStereo : kCaptureAudio16BitMono;
  return capture.audstereo != 0 ? kCaptureAudio8BitStereo : kCaptureAudio8BitMono;
}

}  // namespace

void rectifyCaptureAudio(SettingsCapture &capture) {
  if (capture.subtype == 0 || capture.subtype == kNoCaptureFormat) return;
  int32_t flags = formOf(capture);
  int32_t rate = capture.audrate;
  // A negative result leaves the record unchanged.
  if (recmodRectifyAudio(capture.filetype, capture.classID, capture.subtype, &flags, &rate) < 0) return;
  // Bit tests, so either 16-bit form sets audsamplesize and either stereo form sets audstereo.
  capture.audsamplesize = (flags & (kCaptureAudio16BitMono | kCaptureAudio16BitStereo)) != 0;
  capture.audstereo = (flags & (kCaptureAudio8BitStereo | kCaptureAudio16BitStereo)) != 0;
  capture.audrate = rate;
}

}  // namespace luma::settings

extern "C" LUMA_API OSErr psetRectifyCaptureSettings(Handle block) {
  ProjectSettings *settings = luma::settings::recordOrGlobal(block);
  // No settings record gives paramErr.
  if (settings == nullptr) return paramErr;
  luma::settings::rectifyCaptureAudio(settings->capture);
  return noErr;
}
