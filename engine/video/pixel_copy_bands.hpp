// Splitting the rows of a pixel job into bands over the worker threads, and
// the scratch memory the jobs work in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "lumacore/worker_bands.hpp"

namespace luma::video {

// Scratch blocks of the calling thread, kept and reused from one call to the
// next so that no frame allocates. Each use has its own block, since one
// copy may hold a mask while its bands work in their own scratch. The keys
// keep their tags (when the caller gives no mask), the smoothing's marks
// and softened pixels, and a picture copied before a kernel reads it.
enum class ScratchUse {
  Mask,
  Staging,
  Bands,
  KeyTags,
  KeyMarks,
  KeyPixels,
  KernelSource,
  EdgeAlpha,    // a transition's saved source alpha
  EdgeTags,     // a transition's edge tags
  EdgePicture,  // a transition's picture before a smoothing pass
  Count
};
// A block of at least `words` 32-bit words (contents undefined); empty when
// memory runs out.
std::span<uint32_t> threadScratch(ScratchUse use, size_t words);

// Runs body(first row, end row, scratch) over rows [0, rows) in the bands
// the worker pool grants (lumacore::forEachBand); every band gets its own
// `scratchWords` of scratch. Each row's result must depend on that row
// alone, so the result is the same for any number of bands. False, with
// nothing run, when the scratch cannot be had.
template <typename Body>
bool runInBands(int32_t rows, int64_t pixelsPerRow, size_t scratchWords, Body &&body) {
  if (rows <= 0) return true;
  const int32_t bands = lumacore::lockBands(rows, pixelsPerRow);
  std::span<uint32_t> scratch = threadScratch(ScratchUse::Bands, scratchWords * static_cast<size_t>(bands));
  if (scratch.size() < scratchWords * static_cast<size_t>(bands)) {
    if (bands > 1) ScCancelMP();
    return false;
  }
  lumacore::runBands(bands, rows, [&](int32_t band, int32_t first, int32_t end) {
    body(first, end, scratch.subspan(static_cast<size_t>(band) * scratchWords, scratchWords));
  });
  return true;
}

}  // namespace luma::video
