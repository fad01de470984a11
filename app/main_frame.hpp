// The main frame window: the top-level window of class "RuvevMain32" that
// owns every document window, receives the idle tick and ends the program
// when it closes. Until window handlers exist it is a plain window of ours.
#pragma once

#include <cstdint>

#include "platform/messages.hpp"

namespace scendra {

// The tick the idle thread sends every 20 ms.
inline constexpr uint32_t kIdleTickMessage = 0x81FB;

// Creates the main frame (slot 228 holds it); 0 on failure.
platform::WindowId createMainFrame();
platform::WindowId mainFrame();
// Idle ticks the main frame has received so far.
uint64_t idleTicksReceived();

}  // namespace scendra
