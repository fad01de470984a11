// DoNewImpose, the compositing pass of the alpha keys, through its three
// rules and a caller's own alpha table.
#include <gtest/gtest.h>

#include <vector>

#include "key_test_support.hpp"

namespace {

using namespace keytest;

struct ImposeCase {
  const char *shows;
  int32_t mode;
  uint32_t source, dest;
  ImposeLevel level;  // the table's entry for the source's alpha
  uint32_t expected;
};

constexpr uint32_t kDest = bgra(10, 20, 30, 255);

const ImposeCase kImpose[] = {
    {"straight: inverse 0 replaces", kImposeStraight, bgra(1, 2, 3, 40), kDest, {9, 0}, bgra(1, 2, 3, 40)},
    {"straight: level 0 leaves", kImposeStraight, bgra(1, 2, 3, 40), kDest, {0, 255}, kDest},
    // (s * 100 + d * 155) / 255 rounded; alpha 40 + 215 * 255 / 255.
    {"straight: level 100", kImposeStraight, bgra(200, 100, 0, 40), kDest, {100, 155}, bgra(85, 51, 18, 255)},
    {"any other mode is straight", 3, bgra(200, 100, 0, 40), kDest, {100, 155}, bgra(85, 51, 18, 255)},
    {"white matte: alpha 0 leaves", kImposeWhiteMatte, bgra(1, 2, 3, 0), kDest, {9, 0}, kDest},
    // u = (200 - 127) * 255 / 128 = 145; (145 * 128 + 10 * 127) / 255.
    {"white matte: white taken out", kImposeWhiteMatte, bgra(200, 127, 255, 128), bgra(10, 10, 10, 0), {128, 127},
     bgra(78, 5, 133, 128)},
    // 100 * 256 / 128 * 64 / 256 + 40 * 191 / 256; alpha 0 + 128 * 255 * 64 / 65536.
    {"black matte: black taken out", kImposeBlackMatte, bgra(100, 0, 128, 128), bgra(40, 40, 40, 0), {64, 191},
     bgra(79, 29, 93, 31)},
    // A caller's table may give alpha 0 a level; nothing premultiplied by 0
    // can be taken out, so nothing is drawn rather than divided by 0.
    {"black matte: alpha 0 with a level leaves", kImposeBlackMatte, bgra(9, 9, 9, 0), kDest, {200, 55}, kDest},
};

class Impose : public KeyTest, public ::testing::WithParamInterface<ImposeCase> {};

TEST_P(Impose, OnePixel) {
  const ImposeCase &c = GetParam();
  std::vector<ImposeLevel> table(256, ImposeLevel{0, 255});
  table[c.source >> 24] = c.level;
  const uint32_t src[3] = {c.source, c.source, c.source};
  uint32_t dst[3] = {c.dest, c.dest, c.dest};
  DoNewImpose(c.mode, src, dst, 12, 3, 1, table.data());
  EXPECT_EQ(dst[1], c.expected) << c.shows << std::hex << ": got " << dst[1];
}

INSTANTIATE_TEST_SUITE_P(Rules, Impose, ::testing::ValuesIn(kImpose));

// Lines are rowBytes apart in both buffers; the bytes between lines stay.
TEST_F(KeyTest, ImposeStepsByRowBytes) {
  std::vector<ImposeLevel> table(256, ImposeLevel{255, 0});
  std::vector<uint32_t> src(3 * 5, bgra(1, 1, 1, 255)), dst(3 * 5, 7);
  WhiteImpose(src.data(), dst.data(), 5 * 4, 3, 3, table.data());
  for (size_t i = 0; i < dst.size(); ++i) EXPECT_EQ(dst[i], i % 5 < 3 ? bgra(1, 1, 1, 255) : 7u) << i;
}

}  // namespace
