// Memory that media fetch keeps from call to call for its off-screen
// pictures and its sound conversions: once the blocks have grown to the
// largest size asked for, a fetch allocates no frame-sized block. A block
// is leased for one call; a nested call (an importer that fetches media of
// its own) leases another, and past the few kept blocks a call gets a block
// of its own that goes with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumacore/ppix.h"

namespace luma::fetch {

class ScratchBlock {
 public:
  // Empty when the memory cannot be had.
  explicit ScratchBlock(size_t bytes);
  ~ScratchBlock();
  ScratchBlock(const ScratchBlock &) = delete;
  ScratchBlock &operator=(const ScratchBlock &) = delete;

  explicit operator bool() const { return data_ != nullptr; }
  uint8_t *data() const { return data_; }

 private:
  int slot_ = -1;  // the kept block leased, or -1 for a block of its own
  uint8_t *data_ = nullptr;
};

// A 32-bit off-screen picture of width x height in a scratch block, with a
// pixel world around it; its contents are whatever the block last held.
class ScratchPicture {
 public:
  ScratchPicture(int32_t width, int32_t height);
  ~ScratchPicture();
  ScratchPicture(const ScratchPicture &) = delete;
  ScratchPicture &operator=(const ScratchPicture &) = delete;

  // False when the memory, the buffer or the world could not be had.
  explicit operator bool() const { return world_ != 0; }
  PWorld world() const { return world_; }
  PPix pix() const { return pix_; }

 private:
  ScratchBlock block_;
  PPix pix_ = nullptr;
  PWorld world_ = 0;
};

}  // namespace luma::fetch
