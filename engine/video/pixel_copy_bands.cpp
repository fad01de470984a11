/*
 * Keeps one scratch block per use in each thread and reuses it across calls.
 */
#include "engine/video/pixel_copy_bands.hpp"

#include <new>
#include <vector>

namespace luma::video {

std::span<uint32_t> threadScratch(ScratchUse use, size_t words) {
  thread_local std::vector<uint32_t> blocks[static_cast<size_t>(ScratchUse::Count)];
  std::vector<uint32_t> &block = blocks[static_cast<size_t>(use)];
  // Blocks only grow, and the span returned may be longer than asked. A failed resize returns an
  // empty span.
  if (block.size() < words) {
    try {
      block.resize(words);
    } catch (const std::bad_alloc &) {
      return {};
    }
  }
  return block;
}

}  // namespace luma::video
