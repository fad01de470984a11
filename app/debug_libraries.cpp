/*
 * Loads debug shared objects named in the [Debug] Debugs entry of scdebug.ini from the plug-ins
 * folder. The loaded modules are kept in a vector until freeDebugLibraries pops them, newest
 * first.
 */
#include "app/debug_libraries.hpp"

#include <cstdio>
#include <sstream>

#include "platform/modules.hpp"
#include "platform/profile.hpp"

namespace scendra {
namespace {
// Longest list text read from the profile entry.
constexpr size_t kMaxListLength = 259;
std::vector<platform::Module> gLibraries;
}  // namespace

std::vector<std::string> debugLibraryNames(const std::string &list) {
  std::vector<std::string> names;
  std::istringstream words(list);
  std::string name;
  // The cap counts accepted names only; skipped names do not use up any of the 64.
  while (names.size() < kMaxDebugLibraries && words >> name) {
    if (name.find('/') != std::string::npos || name == "..") continue;
    names.push_back(name);
  }
  return names;
}

size_t loadDebugLibraries(const std::filesystem::path &systemConfigFolder,
                          const std::filesystem::path &pluginsFolder) {
  const std::string list =
      platform::getProfileString(systemConfigFolder / "scdebug.ini", "Debug", "Debugs", "", kMaxListLength);
  for (const std::string &name : debugLibraryNames(list)) {
    platform::Module library(pluginsFolder / name);
    // A library that fails to load is reported on stderr and skipped. The return value counts
    // every module held, including those kept from earlier calls.
    if (library)
      gLibraries.push_back(std::move(library));
    else
      std::fprintf(stderr, "scendra: debug library %s not loaded: %s\n", name.c_str(),
                   platform::moduleError().c_str());
  }
  return gLibraries.size();
}

void freeDebugLibraries() {
  while (!gLibraries.empty()) gLibraries.pop_back();
}

size_t loadedDebugLibraries() { return gLibraries.size(); }

}  // namespace scendra
