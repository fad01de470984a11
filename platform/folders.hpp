// The folders the system works in. Every folder can be redirected by an
// environment variable, so that a test or a portable set-up runs inside a
// tree of its own:
//
//   program folder         SCENDRA_PROGRAM_DIR, else the running executable's folder
//   application data       XDG_CONFIG_HOME, else ~/.config
//   documents              XDG_DOCUMENTS_DIR, else ~/Documents
//   system configuration   SCENDRA_SYSTEM_CONFIG_DIR, else the application data folder
//   runtime (locks, sockets) XDG_RUNTIME_DIR, else /tmp/scendra-<uid>
//
// A variable counts only when it holds an absolute path; an empty or relative
// value is ignored, as the desktop's base-directory rules ask.
#pragma once

#include <filesystem>
#include <system_error>

#include "lumacore/types.h"

namespace platform {

// Each returns the folder, or an empty path with `error` set.
LUMA_API std::filesystem::path programFolder(std::error_code &error);
// The running program's own file (SCENDRA_PROGRAM_FILE, else the executable),
// whose resources hold the program's messages.
LUMA_API std::filesystem::path programFile(std::error_code &error);
LUMA_API std::filesystem::path appDataFolder(std::error_code &error);
LUMA_API std::filesystem::path documentsFolder(std::error_code &error);
LUMA_API std::filesystem::path systemConfigFolder(std::error_code &error);

// The per-user folder for lock files and sockets. It is created (mode 0700)
// when missing and must be a directory owned by the effective user; a folder
// that another user owns is refused with permission_denied, because whoever
// owns it could read or replace our locks. Group and other access is removed.
LUMA_API std::filesystem::path runtimeFolder(std::error_code &error);

// Creates every missing level of `folder`. An existing directory is success;
// a level that exists as something else is not_a_directory.
LUMA_API std::error_code createFolders(const std::filesystem::path &folder);

}  // namespace platform
