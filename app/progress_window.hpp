// The progress window ('PBAR', class "SDProgress"): a bar from 0 to a total
// and a line of text. Closing it is the user's request to stop, which the
// next progress message answers.
#pragma once

#include "app/built_in_handlers.hpp"
#include "lumacore/handlers.h"

namespace scendra {

// Its messages are kMsgProgressText and kMsgProgress (lumacore/handlers.h).
inline constexpr FourCC kProgressType = kProgressKind;

// Told of every kMsgProgress (done of total); answering true asks the
// compile to stop, as closing the window does. Null: none.
using ProgressReporter = bool (*)(intptr_t done, intptr_t total);
void setProgressReporter(ProgressReporter reporter);

// The handler's new, dispose and message entries.
extern const HandlerEntries kProgressEntries;

}  // namespace scendra
