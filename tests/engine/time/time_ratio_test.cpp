// The best rational approximation against a brute-force search, and the
// reading of decimal frame rates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/time/time_frame_rate.hpp"
#include "engine/time/time_ratio.hpp"
#include "time_test_support.hpp"

namespace {

using luma::time::bestRatio;
using luma::time::Ratio;
using luma::time::WideRatio;

// |n/d - p/q| x d, kept as the fraction gap / q: compares exactly.
struct Error {
  // The error |n/d - p/q| x d kept as the fraction gap / q, with gap = |nq - pd|. The sweep's
  // terms are small, so the products stay within 64 bits.
  int64_t gap;
  int64_t q;
  // Cross-multiplying compares gap/q with o.gap/o.q without division, which holds because both q
  // are positive.
  bool operator<(const Error &o) const { return gap * o.q < o.gap * q; }
  bool operator==(const Error &o) const { return gap * o.q == o.gap * q; }
};
// |n/d - p/q| = |nq - pd| / (dq), so scaling by the common d leaves gap / q, which is enough to
// rank candidates for the same n/d.
Error errorOf(int64_t n, int64_t d, int64_t p, int64_t q) { return {std::llabs(n * q - p * d), q}; }

// The closest p/q to n/d >= 0 with p, q <= limit, trying every q; of equally
// close ones, the one with the smaller terms.
Ratio bruteForceBest(int64_t n, int64_t d, int64_t limit) {
  std::optional<Ratio> best;
  for (int64_t q = 1; q <= limit; ++q) {
    // For n >= 0 this is floor(nq/d), so below/q and (below + 1)/q bracket n/d among fractions
    // with denominator q.
    const int64_t below = n * q / d;
    for (const int64_t p : {below, below + 1}) {
      if (p > limit) continue;
      // A strict < keeps the earliest of equal errors, which is the smaller q. For 7/12 with limit
      // 3, 1/2 (gap 2, q 2) and 2/3 (gap 3, q 3) both give 1, and 1/2 stays.
      if (!best || errorOf(n, d, p, q) < errorOf(n, d, best->num, best->den))
        best = Ratio{static_cast<int32_t>(p), static_cast<uint32_t>(q)};
    }
  }
  // best is never empty here, because callers pass |n| <= limit x d, so q = 1 already offers p =
  // below <= limit.
  return *best;
}

// Runs Euclid's algorithm on n/d and builds each convergent from the two before it, p = r x p1 +
// p0 and q = r x q1 + q0, seeded with 0/1 and 1/0. It returns whether p/q appears among them; for
// n = 0 the first convergent is 0/1.
bool isConvergent(int64_t n, int64_t d, int64_t p, int64_t q) {
  int64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  while (d != 0) {
    const int64_t r = n / d;
    const int64_t p2 = r * p1 + p0, q2 = r * q1 + q0;
    if (p2 == p && q2 == q) return true;
    p0 = p1, q0 = q1, p1 = p2, q1 = q2;
    const int64_t rest = n % d;
    n = d, d = rest;
  }
  return false;
}

TEST(BestRatio, IsTheClosestRatioWithinTheLimit) {
  int semiconvergents = 0;
  // Limits 1 to 24 over every n/d with d up to 60 and |n| up to 150 keep the brute-force search
  // quick. Together they still reach convergents, semiconvergents, ties and values beyond the
  // limit.
  for (int64_t limit = 1; limit <= 24; ++limit) {
    for (int64_t d = 1; d <= 60; ++d) {
      for (int64_t n = -150; n <= 150; ++n) {
        const auto got = bestRatio(WideRatio{n, static_cast<uint64_t>(d)}, static_cast<uint32_t>(limit));
        const int64_t m = std::llabs(n);
        // A magnitude above limit x d means |n/d| exceeds the limit, so no ratio fits and
        // bestRatio must return nothing. For example, 31/10 with limit 3.
        if (m > limit * d) {
          ASSERT_FALSE(got) << n << "/" << d << " beyond " << limit;
          continue;
        }
        ASSERT_TRUE(got) << n << "/" << d << " within " << limit;
        // The brute force works on the magnitude, so the sign is checked separately.
        const Ratio want = bruteForceBest(m, d, limit);
        ASSERT_EQ(std::llabs(got->num), want.num) << n << "/" << d << " limit " << limit;
        ASSERT_EQ(got->den, want.den) << n << "/" << d << " limit " << limit;
        ASSERT_TRUE(got->num == 0 || (got->num < 0) == (n < 0)) << "the sign is on the numerator";
        // Counts the answers that are no convergent of n/d. The sweep must hit these
        // semiconvergents for the test to cover the harder case.
        semiconvergents += isConvergent(m, d, want.num, want.den) ? 0 : 1;
      }
    }
  }
  EXPECT_GT(semiconvergents, 1000) << "the sweep must reach answers that are no convergent";
}

TEST(BestRatio, TheRuleAtTheEdges) {
  struct Case {
    const char *what;
    __int128 num;
    uint64_t den;
    uint32_t limit;
    std::optional<Ratio> best;
  };
  const Case cases[] = {
      {"exact when the terms fit", 7, 12, 12, Ratio{7, 12}},
      // 7/12 lies midway between 1/2 and 2/3; the convergent 1/2 has the smaller terms.
      {"a tie keeps the convergent", 7, 12, 3, Ratio{1, 2}},
      {"the semiconvergent when strictly closer", 59, 100, 3, Ratio{2, 3}},
      {"the limit itself", 3, 1, 3, Ratio{3, 1}},
      {"just beyond the limit: nothing", 31, 10, 3, std::nullopt},
      {"the negative limit", -3, 1, 3, Ratio{-3, 1}},
      {"1/L when over half of it", 1, 5, 3, Ratio{1, 3}},
      {"exactly half of 1/L: 0", 1, 6, 3, Ratio{0, 1}},
      {"zero", 0, 5, 3, Ratio{0, 1}},
      // -sqrt(2) to 64 bits: its convergent with terms up to 2^30.
      {"terms of 64 bits", -__int128{0xB504F333F9DE6484}, uint64_t{1} << 63, 1u << 30, Ratio{-768398401, 543339720}},
  };
  for (const Case &c : cases) {
    const std::optional<Ratio> got = bestRatio(WideRatio{c.num, c.den}, c.limit);
    ASSERT_EQ(got.has_value(), c.best.has_value()) << c.what;
    if (got) {
      EXPECT_EQ(got->num, c.best->num) << c.what;
      EXPECT_EQ(got->den, c.best->den) << c.what;
    }
  }
}

// Each digit is kept as part of the scale, and samp is ten to the number of decimals left after
// trailing zeros drop. For example, "29.970000" gives 2997 over 100. Ten decimals would need a
// samp of 10^10, which does not fit, and a rate of zero is rejected.
TEST(FrameRateText, ReadsDigitsWithAnOptionalPoint) {
  struct Case {
    const char *what;
    std::string_view text;
    std::optional<TDB> base;
  };
  const Case cases[] = {
      {"as printed", "29.970000", TDB{0, 2997, 100}},
      {"no point", "30", TDB{0, 30, 1}},
      {"leading zeros", "0030.50", TDB{0, 305, 10}},
      {"no whole part", ".5", TDB{0, 5, 10}},
      {"no fraction", "24.", TDB{0, 24, 1}},
      {"any number of trailing zeros", "1.000000000000000000000000000000", TDB{0, 1, 1}},
      {"nine decimals", "0.000000001", TDB{0, 1, 1000000000}},
      {"ten decimals do not fit samp", "0.0000000001", std::nullopt},
      {"digits beyond 64 bits", "123456789012345678901234567890", std::nullopt},
      {"zero", "0.000", std::nullopt},
      {"empty", "", std::nullopt},
      {"a point alone", ".", std::nullopt},
      {"two points", "1.2.3", std::nullopt},
      {"a sign", "-25", std::nullopt},
      {"a space", "25 ", std::nullopt},
  };
  for (const Case &c : cases) EXPECT_EQ(luma::time::timeBaseOfDecimal(c.text), c.base) << c.what;
}

}  // namespace
