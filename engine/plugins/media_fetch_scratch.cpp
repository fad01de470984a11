#include "engine/plugins/media_fetch_scratch.hpp"

#include <array>
#include <cstdlib>

namespace luma::fetch {
namespace {

// Whole lines for the widest vector loads and stores, as the engine's own
// pixel buffers have them.
constexpr size_t kAlignment = 64;
// Enough for a frame, its field pass and a conversion at once, with room
// for one nested fetch.
constexpr size_t kKeptBlocks = 4;

uint8_t *allocate(size_t bytes) {
  const size_t size = (bytes + kAlignment - 1) / kAlignment * kAlignment;
  return static_cast<uint8_t *>(std::aligned_alloc(kAlignment, size == 0 ? kAlignment : size));
}

struct KeptBlock {
  uint8_t *data = nullptr;
  size_t capacity = 0;
  bool leased = false;
};

// Main thread only, like every fetch. The blocks are given back when the
// process ends.
struct KeptBlocks {
  ~KeptBlocks() {
    for (KeptBlock &block : blocks) std::free(block.data);
  }
  std::array<KeptBlock, kKeptBlocks> blocks;
};

KeptBlocks &kept() {
  static KeptBlocks pool;
  return pool;
}

}  // namespace

ScratchBlock::ScratchBlock(size_t bytes) {
  auto &blocks = kept().blocks;
  for (size_t i = 0; i < blocks.size(); ++i) {
    KeptBlock &block = blocks[i];
    if (block.leased) continue;
    if (block.capacity < bytes) {
      std::free(block.data);
      block.capacity = 0;
      block.data = allocate(bytes);
      if (block.data == nullptr) return;
      block.capacity = bytes;
    }
    block.leased = true;
    slot_ = static_cast<int>(i);
    data_ = block.data;
    return;
  }
  data_ = allocate(bytes);
}

ScratchBlock::~ScratchBlock() {
  if (slot_ >= 0) {
    kept().blocks[static_cast<size_t>(slot_)].leased = false;
  } else {
    std::free(data_);
  }
}

ScratchPicture::ScratchPicture(int32_t width, int32_t height)
    // Two spare lines past the picture, as every pixel buffer has.
    : block_(width > 0 && height > 0 ? static_cast<size_t>(width) * 4 * (static_cast<size_t>(height) + 2) : 0) {
  if (!block_ || width <= 0 || height <= 0) return;
  const LRect bounds{0, 0, width, height};
  pix_ = ppixNewPrivate(&bounds, block_.data());
  if (pix_ == nullptr) return;
  world_ = RegPWorldBits(pix_, true);
  if (world_ == 0) {
    ppixDispose(pix_);
    pix_ = nullptr;
  }
}

ScratchPicture::~ScratchPicture() {
  // The world owns the buffer's header; the pixels are the block's.
  if (world_ != 0) pwDispose(world_);
}

}  // namespace luma::fetch
