// Timecode words read from a view of text, for the text conversions that
// hold their text as views.
#pragma once

#include <cstdint>
#include <string_view>

#include "lumacore/timecode.h"

namespace luma::timecode {

// The word of timecode text, as StrToBcd reads it (trailing spaces ignored).
TimecodeBCD bcdOfText(std::string_view text, int32_t standard);

}  // namespace luma::timecode
