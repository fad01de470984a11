// The vectorised forms of the busiest key rules (chroma, luminance and the
// three screens): each pixel's rule computed in lanes of 32-bit values, built
// for two instruction sets (the SSE2 baseline and AVX2) and chosen when the
// program runs. They give the same bytes as the scalar rules of
// key_rules.hpp, which the tests check over every source colour.
#pragma once

#include <cstdint>

#include "engine/video/blend.hpp"
#include "engine/video/key_rules.hpp"

namespace luma::keys {

// The vectorised rule of a key type for an instruction set; null when the
// type has none.
KeyLineProc vectorLineProc(int16_t type, video::KernelIsa isa);

// The rule DoImageKey uses: the widest vectorised form the processor runs,
// else the scalar rule.
KeyLineProc keyLineProc(int16_t type);

}  // namespace luma::keys
