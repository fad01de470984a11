/*
 * Each call does nothing and returns the answer meaning success or nothing found: 0 from
 * PollenInit, true from createIconWorlds, false from the two message checks, and no project link
 * for any media file.
 */
#include "app/pending_subsystems.hpp"

namespace scendra::pending {

void CreatePMul() {}
void ReadKeyboardFile() {}
int32_t PollenInit() { return 0; }
void PollenShutdown() {}
void InstallLX40StamenSuites() {}
void createDitherWorlds() {}
bool createIconWorlds() { return true; }
void createPalettes() {}
void createEditingPalettes() {}
void openNewProject() {}
void showOpenProjectDialog() {}
void chooseDeviceControl() {}
void releaseClipRegistry() {}
void releaseDeviceControl() {}
void releaseCaches() {}
void emptyHistory() {}
void executeCommand(int32_t) {}
void openDebugWindow() {}
// False means the message was not consumed here, so the caller goes on handling it.
bool isDialogMessage(intptr_t, const platform::Message &) { return false; }
bool translateAccelerator(const platform::Message &) { return false; }
void dialogManagerMoveFocus() {}
// No media file yields a project link.
std::optional<std::string> projectLinkFromMediaFile(const std::string &) { return std::nullopt; }
void storeFontMetrics() {}
void shutdownPluginKinds() {}

}  // namespace scendra::pending
