#include "engine/export/capture_audio.hpp"

#include <atomic>

#include "engine/export/settings_block.hpp"

namespace luma::settings {
namespace {

std::atomic<CaptureAudioCheck> gCheck{nullptr};

constexpr FourCC kNoFormat = 0xFFFFFFFFu;

int32_t flagsOf(const SettingsCapture &capture) {
  if (capture.audsamplesize != 0) return capture.audstereo != 0 ? kCapture16Stereo : kCapture16Mono;
  return capture.audstereo != 0 ? kCapture8Stereo : kCapture8Mono;
}

}  // namespace

CaptureAudioCheck setCaptureAudioCheck(CaptureAudioCheck check) { return gCheck.exchange(check); }

void rectifyCaptureAudio(SettingsCapture &capture) {
  const CaptureAudioCheck check = gCheck;
  if (check == nullptr || capture.subtype == 0 || capture.subtype == kNoFormat) return;
  int32_t flags = flagsOf(capture);
  int32_t rate = capture.audrate;
  if (!check(capture.filetype, capture.classID, capture.subtype, &flags, &rate)) return;
  capture.audsamplesize = (flags & (kCapture16Mono | kCapture16Stereo)) != 0;
  capture.audstereo = (flags & (kCapture8Stereo | kCapture16Stereo)) != 0;
  capture.audrate = rate;
}

}  // namespace luma::settings

extern "C" LUMA_API OSErr psetRectifyCaptureSettings(Handle block) {
  ProjectSettings *settings = luma::settings::recordOrGlobal(block);
  if (settings == nullptr) return paramErr;
  luma::settings::rectifyCaptureAudio(settings->capture);
  return noErr;
}
