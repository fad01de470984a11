// Every public header in one C++ unit. A plug-in written in C and the
// engine written in C++ must agree on every record that crosses between
// them: the C side sees 4-byte handle fields as uint32_t, the C++ side as a
// checked wrapper class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "all_public_headers.h"
#include "record_layouts.h"

namespace {

#define LUMA_RECORD(type) {#type, sizeof(type), alignof(type)},
const RecordLayout kLayouts[] = {
#include "public_records.def"
};
#undef LUMA_RECORD

TEST(PublicHeaders, EveryRecordHasTheSameSizeAndAlignmentInCAndCxx) {
  size_t count = 0;
  const RecordLayout *fromC = recordLayoutsFromC(&count);
  const std::span<const RecordLayout> c(fromC, count);
  ASSERT_EQ(c.size(), std::size(kLayouts));
  // The list is gathered from the headers at configure time.
  ASSERT_TRUE(std::any_of(c.begin(), c.end(),
                          [](const RecordLayout &r) { return std::strcmp(r.name, "TransitionRecord") == 0; }));
  for (size_t i = 0; i < c.size(); ++i) {
    const RecordLayout &cxx = kLayouts[i];
    ASSERT_STREQ(c[i].name, cxx.name);
    EXPECT_EQ(c[i].size, cxx.size) << cxx.name;
    EXPECT_EQ(c[i].alignment, cxx.alignment) << cxx.name;
  }
}

}  // namespace
