// Time records in test expectations: equality and a readable print.
#pragma once

#include <ostream>

#include "lumacore/time.h"

inline bool operator==(const TDB &a, const TDB &b) {
  return a.value == b.value && a.scale == b.scale && a.samp == b.samp;
}

inline void PrintTo(const TDB &t, std::ostream *os) {
  *os << "{" << t.value << ", " << t.scale << ", " << t.samp << "}";
}
