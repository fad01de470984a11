// A tiny loadable module for the module loader's tests: one exported
// function and one exported counter; everything else stays hidden.
#include "lumacore/types.h"

extern "C" {

LUMA_API int fixtureLoads = 0;

LUMA_API int fixtureAdd(int a, int b) { return a + b; }

}  // extern "C"

namespace {

// Counts how often the module's constructors ran in this copy of it.
struct LoadCounter {
  LoadCounter() { ++fixtureLoads; }
} gCounter;

int hiddenHelper() { return 7; }

}  // namespace

extern "C" int fixtureHidden() { return hiddenHelper(); }
