// Exact ratio arithmetic in 64- and 128-bit integers. A 32-bit numerator
// times a 32-bit denominator stays below 2^63, so every cross product of two
// ratios is exact in 64 bits and every sum of two in 128 bits; floating point
// is never needed.
#include "engine/time/time_ratio.hpp"

#include <algorithm>
#include <limits>
#include <numeric>

namespace luma::time {

namespace {

constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

uint64_t magnitude(__int128 value) { return static_cast<uint64_t>(value < 0 ? -value : value); }

std::optional<Ratio> asRatio(__int128 num, uint64_t den) {
  if (num < kMin32 || num > kMax32 || den > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return Ratio{static_cast<int32_t>(num), static_cast<uint32_t>(den)};
}

// Largest j with j x current + previous <= limit, for one term of the
// continued fraction; a zero current term puts no bound (the convergents
// 1/0 and 0/1 that seed the expansion).
uint64_t largestMultiplier(uint64_t limit, uint64_t previous, uint64_t current) {
  return current == 0 ? std::numeric_limits<uint64_t>::max() : (limit - previous) / current;
}

// Whether p1/q1 is strictly closer to n/d than p2/q2: compares
// |p d - q n| / q exactly (the common factor 1/d dropped). Terms are below
// 2^31 and n, d below 2^64, so every product fits 128 bits.
bool strictlyCloser(uint64_t p1, uint64_t q1, uint64_t p2, uint64_t q2, uint64_t n, uint64_t d) {
  auto error = [&](uint64_t p, uint64_t q) {
    const __int128 gap = static_cast<__int128>(p) * d - static_cast<__int128>(q) * n;
    return static_cast<unsigned __int128>(gap < 0 ? -gap : gap);
  };
  return error(p1, q1) * q2 < error(p2, q2) * q1;
}

// Rounds num / den to nearest with halves toward plus infinity; den > 0.
// Int is wide enough for num, den and 2 x den.
template <typename Int>
std::optional<Ticks> roundedQuotient(Int num, Int den) {
  Int quotient = num / den;
  Int remainder = num % den;
  if (remainder < 0) {  // floor, not truncation
    quotient -= 1;
    remainder += den;
  }
  // The exact value num / den must itself lie in the 32-bit range.
  if (quotient < kMin32 || quotient > kMax32 || (quotient == kMax32 && remainder != 0)) return std::nullopt;
  if (2 * remainder >= den) quotient += 1;
  return Ticks{static_cast<int32_t>(quotient), remainder == 0};
}

}  // namespace

WideRatio difference(Ratio a, Ratio b) {
  if (b.num == 0) return {a.num, a.den};
  if (a.num == 0) return {-static_cast<__int128>(b.num), b.den};
  if (a.den == b.den) return {static_cast<__int128>(a.num) - b.num, a.den};
  const uint64_t g = std::gcd(a.den, b.den);
  const uint64_t aFactor = b.den / g;
  const uint64_t bFactor = a.den / g;
  return {static_cast<__int128>(a.num) * aFactor - static_cast<__int128>(b.num) * bFactor,
          static_cast<uint64_t>(a.den) * aFactor};
}

std::optional<Ratio> narrow(const WideRatio &ratio) {
  if (auto fits = asRatio(ratio.num, ratio.den)) return fits;
  const uint64_t g = std::gcd(magnitude(ratio.num), ratio.den);
  return asRatio(ratio.num / g, ratio.den / g);
}

// The continued fraction of n/d is expanded while its convergents stay within
// the limit. The true best is one of the two admissible ratios that bracket
// n/d most tightly: the last convergent and the semiconvergent with the
// largest admissible multiplier o below the next partial quotient r. The
// semiconvergent is closer when 2o > r, farther when 2o < r; at 2o = r the
// errors are compared exactly and the convergent wins ties.
std::optional<Ratio> bestRatio(const WideRatio &ratio, uint32_t limit) {
  const uint64_t n0 = magnitude(ratio.num);
  const uint64_t d0 = ratio.den;
  if (n0 / d0 > limit || (n0 / d0 == limit && n0 % d0 != 0)) return std::nullopt;

  // previous and current convergents, seeded with 0/1 and 1/0
  uint64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  uint64_t n = n0, d = d0;
  for (;;) {
    const uint64_t r = n / d;
    const uint64_t rest = n % d;
    const uint64_t o = std::min(largestMultiplier(limit, p0, p1), largestMultiplier(limit, q0, q1));
    if (r <= o) {  // the next convergent is admissible
      const uint64_t p2 = r * p1 + p0;
      const uint64_t q2 = r * q1 + q0;
      p0 = p1;
      q0 = q1;
      p1 = p2;
      q1 = q2;
      if (rest == 0) break;  // n0/d0 itself
      n = d;
      d = rest;
      continue;
    }
    const uint64_t ps = o * p1 + p0;
    const uint64_t qs = o * q1 + q0;
    if (2 * o > r || (2 * o == r && strictlyCloser(ps, qs, p1, q1, n0, d0))) {
      p1 = ps;
      q1 = qs;
    }
    break;
  }
  // Convergents and semiconvergents are in lowest terms, and the first
  // convergent taken (the integer part, at most limit) is never 1/0.
  const int32_t num = static_cast<int32_t>(p1);
  return Ratio{ratio.num < 0 ? -num : num, static_cast<uint32_t>(q1)};
}

std::optional<Ticks> rescale(Ratio ratio, uint32_t scale) {
  if (ratio.den == scale) return Ticks{ratio.num, true};
  return roundedQuotient<int64_t>(static_cast<int64_t>(ratio.num) * scale, ratio.den);
}

std::optional<Ticks> rescale(const WideRatio &ratio, uint32_t scale) {
  return roundedQuotient<__int128>(ratio.num * scale, ratio.den);
}

}  // namespace luma::time
