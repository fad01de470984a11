// For plug-ins and engine code written in C++: the rows of a picture split
// into bands over the worker threads (lumacore/worker_threads.h), header
// only.
//
//   lumacore::forEachBand(height, width, [&](int32_t band, int32_t first, int32_t end) {
//     for (int32_t y = first; y < end; ++y) blendRow(y);
//   });
//
// The bands run at the same time on the workers and the caller, so a body
// may write only its own rows and read only what no band writes; each
// row's result then depends on nothing but that row, and the picture is
// the same for any number of workers. A body must not throw: on a worker
// the exception would end the program. Call from the main thread only.
#ifndef LUMACORE_WORKER_BANDS_HPP
#define LUMACORE_WORKER_BANDS_HPP

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

#include "lumacore/worker_threads.h"

namespace lumacore {

// A band is split off only when it keeps at least this many pixels: a
// smaller job costs more to hand out than it gains.
inline constexpr int64_t kMinBandPixels = 1 << 15;

// The bands a job of rows x pixelsPerRow is granted (ScLockMP): 1 unless the
// work is worth more and the pool is free. With more than 1 the pool stays
// taken until runBands (or ScCancelMP).
inline int32_t lockBands(int32_t rows, int64_t pixelsPerRow) {
  if (rows <= 1) return 1;
  const int64_t byWork = std::max<int64_t>(1, int64_t{rows} * pixelsPerRow / kMinBandPixels);
  return ScLockMP(static_cast<int32_t>(std::min<int64_t>({byWork, rows, kMaxWorkerProcessors})));
}

// Runs body(band, first row, end row) for bands 0 ... bands - 1 over rows
// [0, rows): rows / bands rows each, the last band taking the remainder.
template <class Body>
void runBands(int32_t bands, int32_t rows, Body &&body) {
  if (rows <= 0 || bands <= 0) return;
  if (bands == 1) {
    body(int32_t{0}, int32_t{0}, rows);
    return;
  }
  struct Band {
    std::remove_reference_t<Body> *body;
    int32_t index;
    int32_t first;
    int32_t end;
  };
  std::array<Band, kMaxWorkerProcessors> records{};
  const int32_t count = std::min<int32_t>(bands, kMaxWorkerProcessors);
  const int32_t perBand = rows / count;
  for (int32_t k = 0; k < count; ++k) {
    records[static_cast<size_t>(k)] = {&body, k, k * perBand, k == count - 1 ? rows : (k + 1) * perBand};
  }
  ScExecuteMP(
      count,
      [](void *data) {
        const Band &band = *static_cast<const Band *>(data);
        (*band.body)(band.index, band.first, band.end);
      },
      records.data(), static_cast<int32_t>(sizeof(Band)));
}

template <class Body>
void forEachBand(int32_t rows, int64_t pixelsPerRow, Body &&body) {
  runBands(lockBands(rows, pixelsPerRow), rows, body);
}

}  // namespace lumacore

#endif
