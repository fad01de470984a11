// The progress window ('PBAR', class "SDProgress"): a bar from 0 to a total
// and a line of text. Closing it is the user's request to stop, which the
// next progress message answers.
#pragma once

#include "app/built_in_handlers.hpp"
#include "lumacore/handlers.h"

namespace scendra {

inline constexpr FourCC kProgressType = LUMA_FOURCC('P', 'B', 'A', 'R');
// p1 the address of the text; an empty text restores the window's own.
inline constexpr int32_t kMsgProgressText = 240;
// p1 done, p2 total; answers 1 when the user asked to stop, else 0.
inline constexpr int32_t kMsgProgress = 263;

// The handler's new, dispose and message entries.
extern const HandlerEntries kProgressEntries;

}  // namespace scendra
