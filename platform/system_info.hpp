// Figures about the machine that start-up checks and the engine reads:
// memory, the tick counter, the double-click time, the display, the system
// version, the processor and the user's number conventions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lumacore/types.h"

namespace platform {

// In bytes.
struct MemoryFigures {
  uint64_t totalPhysical = 0;
  uint64_t availablePhysical = 0;
  uint64_t usedPhysical = 0;
  uint64_t availableSwap = 0;
};

// The machine's figures (sysinfo: free memory counts as available, the rest
// of the total as used), or the override when one is set.
LUMA_API MemoryFigures memoryFigures();
// Makes memoryFigures() answer `figures`, so that a test can play a 48 MB or
// a 2 GB machine; nullopt returns to the real figures.
LUMA_API void setMemoryFiguresOverride(std::optional<MemoryFigures> figures);

class ScopedMemoryFigures {
 public:
  explicit ScopedMemoryFigures(const MemoryFigures &figures) { setMemoryFiguresOverride(figures); }
  ~ScopedMemoryFigures() { setMemoryFiguresOverride(std::nullopt); }
  ScopedMemoryFigures(const ScopedMemoryFigures &) = delete;
  ScopedMemoryFigures &operator=(const ScopedMemoryFigures &) = delete;
};

// Ticks of 1/60 s since the process started, from a clock that never jumps;
// wraps around after about 2.3 years.
LUMA_API uint32_t tick60();
// Tests move the clock forward by a number of ticks (it never goes back).
LUMA_API void advanceTick60(uint32_t ticks);

// The longest gap between the clicks of a double click, in ms (500 unless set).
LUMA_API uint32_t doubleClickTimeMs();
LUMA_API void setDoubleClickTimeMs(uint32_t ms);

// The headless display shows 32 bits per pixel.
constexpr int32_t screenDepth() { return 32; }

// The system version word: major version in the low byte, minor version in
// the high byte. Start-up accepts a word whose minor byte is 10 or more, so we
// report 10.10.
constexpr uint16_t systemVersionWord() { return 0x0A0A; }

// Every x86-64 processor is of the newer kind (not a 386 or 486) and has the
// multimedia instruction set.
constexpr int32_t processorType() { return 586; }
constexpr bool hasMultimediaInstructions() { return true; }

static_assert(screenDepth() >= 8 && (systemVersionWord() & 0xFF00u) >= 0x0A00u && processorType() > 486,
              "the machine must pass the program's start-up checks");

// The decimal separator of the user's numeric locale (LC_ALL, LC_NUMERIC,
// LANG), "." when none is set or it cannot be loaded. The process locale is
// left as it is.
LUMA_API std::string decimalSeparator();

// The user's country code: SCENDRA_COUNTRY when it holds a number, else 1.
LUMA_API int32_t countryCode();

}  // namespace platform
