// What the settings module's files share: reaching a block's record, its
// private blocks, and the values of a fresh block.
#pragma once

#include <array>
#include <cstdint>

#include "lumacore/project_settings.h"

namespace luma::settings {

// The block's record; null for a null or purged handle or one of another
// size.
ProjectSettings *recordOf(Handle block);
// The named block's record, or the global block's for null.
ProjectSettings *recordOrGlobal(Handle block);

// The fields that own private blocks, in the order of kSettingsCompilerPrefs ...
std::array<Ptr *, kSettingsPrivateBlockCount> privateFields(ProjectSettings &settings);
void disposePrivateBlocks(ProjectSettings &settings);

// The values of a fresh block of a video standard (no private blocks).
ProjectSettings defaultSettings(int32_t standard);

// The values of a fresh block of the video standard in use.
ProjectSettings freshSettings();

}  // namespace luma::settings
