// Calls of start-up and shut-down into subsystems that are not built yet.
// Each answers as the subsystem will when it has nothing to do, so that the
// start-up order runs whole; each subsystem's own work replaces its entries
// here with the real calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lumacore/plugin_utilities.h"
#include "lumacore/types.h"
#include "platform/messages.hpp"

namespace scendra::pending {

// The 8-bit product table made at start-up beside the pixel copies' row
// table (the copies themselves compute exact products).
void CreatePMul();
// Key commands: the keyboard file.
void ReadKeyboardFile();
// Plug-in components and the compositing-filter host (0 = success).
int32_t PollenInit();
void PollenShutdown();
void InstallLX40StamenSuites();
// Pixel worlds: the thumbnail, dithering and icon worlds, shut-down.
void createDitherWorlds();
// The four icon worlds; false when one of them cannot be made.
bool createIconWorlds();
// The permanent palettes (the navigation, commands and history palettes,
// then the effects, video, audio, effect-controls and status palettes).
void createPalettes();
void createEditingPalettes();
// The start-up action's windows: a new project, the open-project dialog.
void openNewProject();
void showOpenProjectDialog();
// The main frame's work at start-up (the device control named in the
// preferences) and when it closes.
void chooseDeviceControl();
void releaseClipRegistry();
void releaseDeviceControl();
// The memory manager's release step: caches, the undo history.
void releaseCaches();
void emptyHistory();
// Commands and the dialog manager's share of the message loop.
void executeCommand(int32_t command);
void openDebugWindow();
bool isDialogMessage(intptr_t dialog, const platform::Message &message);
bool translateAccelerator(const platform::Message &message);
void dialogManagerMoveFocus();
// Documents named on the command line: the project a media file links to,
// and opening a document by its type's window handler (true when opened).
std::optional<std::string> projectLinkFromMediaFile(const std::string &mediaFile);
// Font metrics of the user-interface fonts (slots 240-243).
void storeFontMetrics();
// Teardown of the renderers and plug-in kinds.
void shutdownPluginKinds();

}  // namespace scendra::pending
