// What the engine makes of the records a record module reports at start-up
// (its module record and its capture formats), and the rule that brings a
// capture audio request to a form a format offers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "lumacore/record_modules.h"

namespace luma::records {

// The identity the engine gave the module is put back, and the name is
// ended within its field, or taken from the module file's text when empty.
void settleModule(RecordModuleRec &record, int32_t identity, std::string_view fileText);
// The format keeps its module's identity; an unnamed kRawCaptureFormat is
// called rawName. The audio list is left to the caller.
void settleFormat(RecordFormatRec &record, int32_t identity, std::string_view rawName);
// How many entries of the format's audio list the engine keeps.
int32_t keptAudioCount(const RecordFormatRec &record);

// True when the request stands as it is; otherwise it is replaced from the
// first entry and false is returned.
bool rectifyCaptureAudio(std::span<const RecordAudioFormat> offered, int32_t &flags, int32_t &rate);

}  // namespace luma::records
