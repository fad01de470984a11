// The main frame window ('HIDE'): the top-level window of class
// "RuvevMain32" that owns every document window, receives the idle tick and
// ends the program when it closes. Made and disposed through the window
// handler host like every other window.
#pragma once

#include <cstdint>

#include "app/built_in_handlers.hpp"
#include "lumacore/handlers.h"
#include "platform/messages.hpp"

namespace scendra {

inline constexpr FourCC kMainFrameType = kMainFrameKind;

// The tick the idle thread sends every 20 ms.
inline constexpr uint32_t kIdleTickMessage = 0x81FB;

// Messages the main frame answers.
inline constexpr int32_t kMsgRepaintAll = 28;
inline constexpr int32_t kMsgChooseDeviceControl = 88;
inline constexpr int32_t kMsgBuildUtilityRecord = 94;
inline constexpr int32_t kMsgReleaseDeviceControl = 89;
inline constexpr int32_t kMsgReleaseClipRegistry = 146;

// The handler's new, dispose and message entries.
extern const HandlerEntries kMainFrameEntries;
// Sends the memory manager's release step to the main frame.
void installMemoryRelease();

// Called with the code of every message the main frame's handler answers
// (tests follow start-up with it); null for none.
using MainFrameListener = void (*)(int32_t code);
void setMainFrameListener(MainFrameListener listener);

platform::WindowId mainFrame();
// Idle ticks the main frame has received so far.
uint64_t idleTicksReceived();
// The number of undo levels, preference item 'UNDO' 1000 read when the main
// frame was made (15 when the item or the file is missing), as stored: the
// undo history bounds it when it sizes its stacks.
int32_t undoLevels();

}  // namespace scendra
