// The capture audio format against the record modules. The record-module
// host knows which formats a module offers; it installs its check here, and
// until it does no record module counts as installed.
#pragma once

#include <cstdint>

#include "lumacore/project_settings.h"

namespace luma::settings {

// Audio format flags of capture formats: one bit per sample size and
// channel layout.
enum CaptureAudioFlags : int32_t { kCapture8Mono = 1, kCapture8Stereo = 2, kCapture16Mono = 4, kCapture16Stereo = 8 };

// False when no record module of that file type and class is installed;
// otherwise flags and rate come back as a combination the format offers.
using CaptureAudioCheck = bool (*)(FourCC fileType, FourCC classID, FourCC format, int32_t *flags, int32_t *rate);
// Installs the check; null: none. Returns the one it replaced.
CaptureAudioCheck setCaptureAudioCheck(CaptureAudioCheck check);

// Brings the capture record's audio format (subtype, audrate,
// audsamplesize, audstereo) to one its record module offers.
void rectifyCaptureAudio(SettingsCapture &capture);

}  // namespace luma::settings
