// Debug libraries: shared objects named in "scdebug.ini" ([Debug] Debugs =
// a space-separated list), loaded from the plug-ins folder at start-up and
// freed in reverse order at shut-down.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace scendra {

inline constexpr size_t kMaxDebugLibraries = 64;

// The names of the list, at most kMaxDebugLibraries; names that would leave
// the plug-ins folder (holding '/') are skipped.
std::vector<std::string> debugLibraryNames(const std::string &list);

// Loads the libraries the configuration names; returns how many loaded.
size_t loadDebugLibraries(const std::filesystem::path &systemConfigFolder,
                          const std::filesystem::path &pluginsFolder);
// Frees them, the last loaded first.
void freeDebugLibraries();
size_t loadedDebugLibraries();

}  // namespace scendra
