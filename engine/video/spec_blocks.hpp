// Parameter blocks held in handles: their bytes, and copies and disposal
// that keep the data handles a compositing-product filter block owns (a
// copy owns copies of them, disposal frees them).
#pragma once

#include <cstdint>
#include <span>

#include "lumacore/types.h"

namespace luma::specs {

// The handle's bytes; empty for a null or empty handle. Valid until the
// handle changes size.
std::span<uint8_t> bytesOf(Handle h);

// A new handle of `size` bytes holding the bytes (cut or zero-filled to
// size) with the owned data of a compositing block duplicated; null without
// memory.
Handle newBlock(std::span<const uint8_t> bytes, int32_t size);
inline Handle newBlock(std::span<const uint8_t> bytes) { return newBlock(bytes, static_cast<int32_t>(bytes.size())); }

// Writes the bytes into a block's place (cut or zero-filled to its size)
// and makes the owned data its own; false when some data could not be
// copied.
bool fillBlock(std::span<uint8_t> place, std::span<const uint8_t> bytes);

// Frees the owned data, then the handle; null is accepted.
void disposeBlock(Handle block);

}  // namespace luma::specs
