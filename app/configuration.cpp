#include "app/configuration.hpp"

#include <cstring>

#include "platform/profile.hpp"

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

int32_t configInt(std::string_view section, std::string_view key, int32_t fallback) {
  return platform::getProfileInt(configurationFile(), section, key, fallback);
}

std::string configText(std::string_view section, std::string_view key, std::string_view fallback) {
  return platform::getProfileString(configurationFile(), section, key, fallback);
}

int32_t overrideValue(std::string_view key, int32_t fallback) { return configInt("Override", key, fallback); }

void writeConfig(std::string_view section, std::string_view key, std::string_view value) {
  platform::writeProfileString(configurationFile(), section, key, value);
}

}  // namespace scendra
