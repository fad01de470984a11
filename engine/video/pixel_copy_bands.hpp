// Splitting the rows of a pixel job into bands over the worker threads, and
// the scratch memory the jobs work in.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "lumacore/worker_threads.h"

namespace luma::video {

// Scratch blocks of the calling thread, kept and reused from one call to the
// next so that no frame allocates. Each use has its own block, since one
// copy may hold a mask while its bands work in their own scratch. The keys
// keep their tags (when the caller gives no mask), the smoothing's marks
// and softened pixels, and a picture copied before a kernel reads it.
enum class ScratchUse { Mask, Staging, Bands, KeyTags, KeyMarks, KeyPixels, KernelSource, Count };
// A block of at least `words` 32-bit words (contents undefined); empty when
// memory runs out.
std::span<uint32_t> threadScratch(ScratchUse use, size_t words);

// Bands are split off only when each keeps at least this many pixels: a
// smaller job costs more to hand out than it gains.
inline constexpr int64_t kMinBandPixels = 1 << 15;

// Runs body(first row, end row, scratch) over rows [0, rows) in bands of
// rows / n rows (the last band takes the remainder), where n is the number
// of processors the worker pool grants; every band gets its own
// `scratchWords` of scratch. Each row's result must depend on that row
// alone, so the result is the same for any n. False, with nothing run, when
// the scratch cannot be had.
template <typename Body>
bool runInBands(int32_t rows, int64_t pixelsPerRow, size_t scratchWords, Body &&body) {
  if (rows <= 0) return true;
  const int64_t byWork = std::max<int64_t>(1, int64_t{rows} * pixelsPerRow / kMinBandPixels);
  const auto wanted = static_cast<int32_t>(std::min<int64_t>({byWork, rows, kMaxWorkerProcessors}));
  const int32_t bands = ScLockMP(wanted);
  std::span<uint32_t> scratch = threadScratch(ScratchUse::Bands, scratchWords * static_cast<size_t>(bands));
  if (scratch.size() < scratchWords * static_cast<size_t>(bands)) {
    if (bands > 1) ScCancelMP();
    return false;
  }
  if (bands == 1) {
    body(0, rows, scratch);
    return true;
  }
  struct Band {
    std::remove_reference_t<Body> *body;
    int32_t first;
    int32_t end;
    std::span<uint32_t> scratch;
  };
  std::array<Band, kMaxWorkerProcessors> records{};
  const int32_t perBand = rows / bands;
  for (int32_t k = 0; k < bands; ++k) {
    records[static_cast<size_t>(k)] = {&body, k * perBand, k == bands - 1 ? rows : (k + 1) * perBand,
                                       scratch.subspan(static_cast<size_t>(k) * scratchWords, scratchWords)};
  }
  ScExecuteMP(
      bands,
      [](void *data) {
        const Band &band = *static_cast<const Band *>(data);
        (*band.body)(band.first, band.end, band.scratch);
      },
      records.data(), static_cast<int32_t>(sizeof(Band)));
  return true;
}

}  // namespace luma::video
