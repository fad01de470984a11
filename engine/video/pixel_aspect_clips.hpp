// The pixel aspect record of a clip's file.
#pragma once

#include <cstdint>
#include <optional>

#include "lumacore/pixel_aspect.h"

namespace luma::aspect {

// nullopt when the clip or its file is unknown.
std::optional<PixelAspectRec> clipFileAspect(int32_t clipID);

}  // namespace luma::aspect
