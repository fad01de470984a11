// The capture audio format against the record modules: the capture
// record's subtype, audrate, audsamplesize and audstereo brought to a form
// that its record module offers (recmodRectifyAudio of the record-module
// host).
#pragma once

#include "lumacore/project_settings.h"

namespace luma::settings {

// Nothing without a capture audio format or without a module offering it.
void rectifyCaptureAudio(SettingsCapture &capture);

}  // namespace luma::settings
