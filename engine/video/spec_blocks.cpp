/*
 * Holds parameter blocks in handles. newBlock allocates a handle and fills it through fillBlock,
 * which duplicates the owned compositing data; disposeBlock releases that data before freeing the
 * handle.
 */
#include "engine/video/spec_blocks.hpp"

#include <algorithm>
#include <cstring>

#include "engine/video/spec_lx_data.hpp"
#include "lumacore/memory.h"

namespace luma::specs {

std::span<uint8_t> bytesOf(Handle h) {
  // A null handle and a null master pointer both give size 0, so the empty span is returned
  // without dereferencing further.
  const int32_t size = h != nullptr && *h != nullptr ? GetHandleSize(h) : 0;
  if (size <= 0) return {};
  return {reinterpret_cast<uint8_t *>(*h), static_cast<size_t>(size)};
}

bool fillBlock(std::span<uint8_t> place, std::span<const uint8_t> bytes) {
  const size_t kept = std::min(place.size(), bytes.size());
  if (kept != 0) std::memmove(place.data(), bytes.data(), kept);
  // Example: 20 bytes into a 32-byte place keeps 20 and zeroes the last 12.
  std::fill(place.begin() + static_cast<ptrdiff_t>(kept), place.end(), uint8_t{0});
  return lx::duplicateData(place);
}

Handle newBlock(std::span<const uint8_t> bytes, int32_t size) {
  if (size < 0) return nullptr;
  Handle block = NewHandleClear(size);
  if (block == nullptr) return nullptr;
  // On failure, disposeBlock frees whatever data copies were made, so the partial block leaves
  // nothing behind.
  if (!fillBlock(bytesOf(block), bytes)) {
    disposeBlock(block);
    return nullptr;
  }
  return block;
}

void disposeBlock(Handle block) {
  if (block == nullptr) return;
  lx::releaseData(bytesOf(block));
  DisposeHandle(block);
}

}  // namespace luma::specs
