/*
 * Reads an integer from the "override" section of the file named by global slot kSlotConfigPath,
 * or of an empty file name when that slot is null.
 */
#include "engine/runtime/override_settings.hpp"

#include "lumacore/globals.h"
#include "platform/profile.hpp"

namespace luma {

int32_t overrideSetting(const char *key, int32_t fallback) {
  const auto *configFile = reinterpret_cast<const char *>(GetAGlobal(kSlotConfigPath));
  return platform::getProfileInt(configFile ? configFile : "", "override", key, fallback);
}

}  // namespace luma
