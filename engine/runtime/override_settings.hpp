// The engine's limits and switches from the "override" section of the
// configuration file named by global slot 374.
#pragma once

#include <cstdint>

namespace luma {

// The key's integer, or fallback when the file or the key is missing.
int32_t overrideSetting(const char *key, int32_t fallback);

}  // namespace luma
