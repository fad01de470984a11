#include "engine/audio/resample_filter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "lumacore/files.h"
#include "lumacore/memory.h"

namespace luma::audio {
namespace {

// The wing h[i], i = 0 ... N - 1, in the order of operations that fixes
// its last bits: h[0] = 2 fc; h[i] = sin(2 pi fc i / 256) / (pi i / 256)
// x I0(beta sqrt(1 - (i / N)^2)) / I0(beta).
std::vector<double> wing(const FilterSpec &spec, int32_t length) {
  constexpr double pi = std::numbers::pi;
  std::vector<double> h(static_cast<size_t>(length));
  h[0] = 2.0 * spec.cutoff;
  const double i0Beta = besselI0(spec.beta);
  for (int32_t i = 1; i < length; ++i) {
    const double along = static_cast<double>(i) / length;
    const double sinc = std::sin(2.0 * pi * spec.cutoff * i / 256.0) / (pi * i / 256.0);
    h[static_cast<size_t>(i)] = sinc * besselI0(spec.beta * std::sqrt(1.0 - along * along)) / i0Beta;
  }
  return h;
}

int16_t *newValues(size_t count) { return reinterpret_cast<int16_t *>(ScNewPtrClear(static_cast<int32_t>(2 * count))); }

// Each phase's coefficients: the left wing's entries (p >> 7) + 256 k for
// the frames at and before the position (k = 0 nearest), the right wing's
// from 256 - (p >> 7), one less when p's low bits are not 0 (that is from
// the fraction 32768 - p, and from 256 when p is 0), for the frames after
// it, stopping one entry before the end.
void fillPhases(FilterTable &t) {
  const int32_t m = t.wingFrames();
  for (int32_t high = 0; high < kEntriesPerCrossing; ++high) {
    for (int32_t lowBitsSet = 0; lowBitsSet < 2; ++lowBitsSet) {
      int16_t *c = t.phases + static_cast<size_t>(2 * high + lowBitsSet) * static_cast<size_t>(t.window);
      for (int32_t k = 0, index = high; index < t.length; ++k, index += kEntriesPerCrossing)
        c[m - 1 - k] = t.values[index];
      for (int32_t k = 0, index = kEntriesPerCrossing - high - lowBitsSet; index < t.length - 1;
           ++k, index += kEntriesPerCrossing)
        c[m + k] = t.values[index];
    }
  }
}

}  // namespace

double besselI0(double x) {
  double sum = 1.0, term = 1.0;
  const double half = x / 2.0;
  for (int k = 1;; ++k) {
    const double factor = half / k;
    term *= factor * factor;
    sum += term;
    if (term < 1e-21 * sum) return sum;
  }
}

OSErr designFilter(const FilterSpec &spec, bool withPhases, FilterTable &out) {
  out = FilterTable{spec, 0, 0, nullptr, nullptr, 0};
  const int32_t length = (spec.taps + 1) * 128;
  const std::vector<double> h = wing(spec, length);
  double peak = 0.0, crossings = 0.0;
  for (double v : h) peak = std::max(peak, std::abs(v));
  for (int32_t i = kEntriesPerCrossing; i < length; i += kEntriesPerCrossing) crossings += h[static_cast<size_t>(i)];
  // m scales the largest value to 32767; the gain brings the filter's sum
  // over one frame spacing, 2 S + h[0], back to unity at 29 fraction bits.
  const double m = 32767.0 / peak;
  const double gain = std::abs(536870912.0 / ((2.0 * crossings + h[0]) * m));
  if (!(gain <= 65535.0)) return paramErr;
  out.values = newValues(static_cast<size_t>(length));
  if (out.values == nullptr) return memFullErr;
  const double sign = h[0] < 0 ? -1.0 : 1.0;
  for (int32_t i = 0; i < length; ++i)
    out.values[i] = static_cast<int16_t>(std::trunc(h[static_cast<size_t>(i)] * m * sign + 0.5));
  out.length = length;
  out.gain = static_cast<int32_t>(gain);
  if (withPhases) {
    const size_t frames = 2 * static_cast<size_t>(out.wingFrames());
    out.window = static_cast<int32_t>((frames + kDotBlock - 1) / kDotBlock * kDotBlock);
    out.phases = newValues(static_cast<size_t>(kPhases) * static_cast<size_t>(out.window));
    if (out.phases == nullptr) {
      releaseFilter(out);
      return memFullErr;
    }
    fillPhases(out);
  }
  return noErr;
}

void releaseFilter(FilterTable &table) {
  NilPtr(reinterpret_cast<Ptr>(table.values));
  NilPtr(reinterpret_cast<Ptr>(table.phases));
  table = FilterTable{};
}

int32_t roundedDot(const int16_t *__restrict coefficients, const int16_t *__restrict samples, size_t count) {
  int32_t sum = 0;
  for (size_t i = 0; i + kDotBlock <= count; i += kDotBlock) {
    for (size_t j = i; j < i + kDotBlock; ++j) {
      const int32_t product = int32_t{coefficients[j]} * samples[j];
      sum += (product + (product & 0x2000)) >> 14;
    }
  }
  return sum;
}

}  // namespace luma::audio
