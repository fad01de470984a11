// Envelopes as a damaged project may hold them: any bytes read as a band.
// The reader must stay within the bytes and give values within the band's
// own levels and heights; every edit must leave a band whose count and size
// agree, whatever it started from.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/audio/rubber_band_automation.hpp"
#include "engine/audio/rubber_band_view.hpp"
#include "lumacore/memory.h"
#include "lumacore/rubber_bands.h"

namespace {

using namespace luma::audio;

void require(bool condition) {
  if (!condition) std::abort();
}

// Reads the bytes in place (an exact-size buffer, so any read past them is
// caught) at the given times.
void checkReads(std::vector<char> bytes, const std::vector<int32_t> &times) {
  const BandView band = bandView(bytes.data(), bytes.size());
  require(sizeof(RubberBandHeader) + band.points.size() * sizeof(RubberPoint) <= bytes.size() || !band);
  int32_t lowLevel = 0, highLevel = 0, lowHeight = 0, highHeight = 0;
  if (!band.points.empty()) {
    const auto [minL, maxL] = std::ranges::minmax(band.points, {}, &RubberPoint::level);
    const auto [minH, maxH] = std::ranges::minmax(band.points, {}, &RubberPoint::height);
    lowLevel = minL.level, highLevel = maxL.level, lowHeight = minH.height, highHeight = maxH.height;
  }
  for (int32_t t : times) {
    const int32_t level = levelAt(band, t);
    require(lowLevel <= level && level <= highLevel);
    const int64_t height = heightAt(band, t, band.range());
    require(lowHeight <= height && height <= highHeight);
    heightAt(band, t, 256);
  }
}

void checkConsistent(Handle band) {
  if (!band || GetHandleSize(band) < static_cast<int32_t>(sizeof(RubberBandHeader))) return;
  const auto &header = *reinterpret_cast<const RubberBandHeader *>(*band);
  require(header.count >= 0);
  require(GetHandleSize(band) == static_cast<int32_t>(sizeof(RubberBandHeader) + header.count * sizeof(RubberPoint)));
}

void edit(FuzzedDataProvider &input, Handle band) {
  const auto time = input.ConsumeIntegral<int32_t>();
  const auto value = input.ConsumeIntegral<int16_t>();
  switch (input.ConsumeIntegralInRange(0, 9)) {
    case 0: InsertPoint(time, value, band); break;
    case 1: AddPoint(value, time, value, band); break;
    case 2: DeletePoint(value, band); break;
    case 3: SizeRubberBand(band, time); break;
    case 4: TrimBandEnd(band, time); break;
    case 5: TrimBandStart(band, time); break;
    case 6: MoveBandStart(band, time); break;
    case 7: ScaleRubberBand(band, value); break;
    case 8: writeAutomation(band, time, value, input.ConsumeIntegral<int32_t>()); break;
    default:
      // Reads leave a damaged band as it is.
      HitPoint(time, value, band);
      FindPoint(time, band);
      return;
  }
  checkConsistent(band);
  ValueAtPoint(time, 16384, band);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = InitMemoryMgr() == noErr;
  require(ready);
  FuzzedDataProvider input(data, size);
  std::vector<int32_t> times;
  for (int i = input.ConsumeIntegralInRange(1, 6); i > 0; --i) times.push_back(input.ConsumeIntegral<int32_t>());
  const int edits = input.ConsumeIntegralInRange(0, 8);
  const std::vector<char> bytes = input.ConsumeBytes<char>(input.ConsumeIntegralInRange<size_t>(0, 512));
  checkReads(bytes, times);

  Handle band = nullptr;
  if (bytes.empty() || PtrToHand(bytes.data(), &band, static_cast<int32_t>(bytes.size())) != noErr) return 0;
  for (int i = 0; i < edits; ++i) edit(input, band);
  if (band) checkReads(std::vector<char>(*band, *band + GetHandleSize(band)), times);
  DisposeHandle(band);
  return 0;
}
