// The drop shadow of a key: the parts it drew cast a shadow 4 pixels right
// of and 4 lines below themselves onto the destination.
#pragma once

#include <cstdint>

#include "engine/video/edge_smoothing.hpp"
#include "engine/video/ppix_header.hpp"

namespace luma::keys {

inline constexpr int32_t kShadowOffset = 4;

// The shadow's level for an opacity q (0 ... 65535): f = 256 - q / 512,
// held to 255 so that the first step of a fade in does not brighten.
constexpr uint32_t shadowLevel(uint32_t q) { return q < 512 ? 255 : 256 - q / 512; }

// Every pixel of the top-left width x height area whose tag is 0 while the
// tag 4 pixels left of it and 4 lines above it is set gets its colour bytes
// v * f / 255 and alpha f. Pixels with no such pixel inside the picture
// cast no shadow.
void dropShadow(const video::PixView &dst, const video::MaskView &mask, int32_t width, int32_t height, uint32_t q);

}  // namespace luma::keys
