#include "app/configuration.hpp"

#include <cstring>

namespace scendra {
namespace {
// Plug-ins read the path through slot 374, so it lives in a fixed buffer.
char gConfigPath[260];
}  // namespace

bool setConfigurationFile(const std::filesystem::path &file) {
  const std::string text = file.string();
  if (text.size() >= sizeof(gConfigPath)) return false;
  std::memset(gConfigPath, 0, sizeof(gConfigPath));
  std::memcpy(gConfigPath, text.data(), text.size());
  return true;
}

std::filesystem::path configurationFile() { return gConfigPath; }

const char *configurationPathBuffer() { return gConfigPath; }

}  // namespace scendra
