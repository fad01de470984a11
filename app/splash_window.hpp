// The about and splash window ('ABT_', class "SDAbout"). During start-up it
// shows what is being prepared: a module's name, a string of a list, or a
// given name.
#pragma once

#include <string>

#include "app/built_in_handlers.hpp"
#include "lumacore/handlers.h"

namespace scendra {

inline constexpr FourCC kSplashType = LUMA_FOURCC('A', 'B', 'T', '_');
inline constexpr int32_t kMsgShowModule = 38;  // p1 file number, p2 kind or 0
inline constexpr int32_t kMsgShowString = 39;  // p1 string list, p2 index
inline constexpr int32_t kMsgShowName = 40;    // p1 address of a name

// The handler's new, dispose and message entries.
extern const HandlerEntries kSplashEntries;

// Called with every line the splash window shows (tests follow start-up
// with it); null for none.
using SplashListener = void (*)(const std::string &line);
void setSplashListener(SplashListener listener);

// Shows string `index` of the start-up status list on the splash window.
void showSplashStatus(int16_t index);

}  // namespace scendra
