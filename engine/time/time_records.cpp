// Time records and their plain conversions: integer arithmetic in 64 bits,
// saturated to 32 where a result leaves the range, so that no input can
// overflow or divide by zero.
#include <algorithm>
#include <cstring>
#include <limits>

#include "lumacore/time.h"

namespace {

constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

int32_t saturated(int64_t value) { return static_cast<int32_t>(std::clamp(value, kMin32, kMax32)); }

// Scales and frame sizes are unsigned wherever they are arithmetic.
uint64_t unsignedOf(int32_t field) { return static_cast<uint32_t>(field); }
uint64_t unsignedOrOne(int32_t field) { return field == 0 ? 1 : unsignedOf(field); }

constexpr int64_t kSecondsInThreeHours = 3 * 60 * 60;

}  // namespace

extern "C" {

void TDB_SetTimeRecord(int32_t value, int32_t scale, int32_t samp, TDB *out) {
  *out = TDB{value, scale, samp};
}

int32_t TDB_FindScale(const TDB *time) { return time->scale; }

// The only quotient beyond 32 bits is INT32_MIN / -1, which saturates.
int32_t TDB_TotalNumFrames(const TDB *time) {
  if (time->samp == 0) return 1;
  return saturated(int64_t{time->value} / time->samp);
}

int32_t TDB_TimePosConvert(int32_t position, const TDB *from, const TDB *to) {
  if (from->scale == 0) return 0;
  // |position x scale| < 2^63: exact in 64 bits.
  return saturated(position * static_cast<int64_t>(unsignedOf(to->scale)) /
                   static_cast<int64_t>(unsignedOf(from->scale)));
}

// Both products are below 2^64, so neither wraps and the divisor, made of
// nonzero factors, is never 0.
uint32_t TDB_DivTimeBase(const TDB *a, const TDB *b) {
  const uint64_t quotient = unsignedOf(a->scale) * unsignedOf(b->samp) /
                            (unsignedOrOne(a->samp) * unsignedOrOne(b->scale));
  return static_cast<uint32_t>(std::min<uint64_t>(quotient, std::numeric_limits<uint32_t>::max()));
}

void *InitTDB(void *record) {
  if (record == nullptr) return nullptr;
  const TDB origin{0, 1, 1};
  auto *bytes = static_cast<unsigned char *>(record);
  // The record is only known by its layout: four 32-bit fields, then two
  // time records, possibly unaligned.
  std::memcpy(bytes + 4 * sizeof(int32_t), &origin, sizeof origin);
  std::memcpy(bytes + 4 * sizeof(int32_t) + sizeof(TDB), &origin, sizeof origin);
  return record;
}

int32_t MaxLen(const TDB *timeBase) {
  return saturated(static_cast<int64_t>(unsignedOf(timeBase->scale)) * kSecondsInThreeHours);
}

}  // extern "C"
