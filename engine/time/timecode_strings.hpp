// Timecode records read from a view of text.
#pragma once

#include <cstdint>
#include <string_view>

#include "lumacore/timecode.h"

namespace luma::timecode {

// StrToBin on a view: the drop flag counts at the 30 standard only.
TimecodeValue binOfText(std::string_view text, bool drop, int32_t standard);

}  // namespace luma::timecode
