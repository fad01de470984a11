// The window counts of slot 334: one {type, count, first window} entry per
// handler type with windows. Disposal removes an entry only while its count
// is 1 and never lowers a count, so an entry's window is trusted only while
// its count is 1.
#pragma once

#include "lumacore/handlers.h"

namespace luma {

void countWindow(FourCC type, WindowRef window);
void uncountWindow(FourCC type);
// The entry's window when its count is 1, else 0.
WindowRef countedSingleWindow(FourCC type);
// The type of a handler window (0 for a window without data).
FourCC windowType(WindowRef window);

}  // namespace luma
