// Any bytes as a text record stream (the first byte picks the buffer
// size). Every section is read, in order, with one of three descriptors
// chosen by its tag: every type code in one record; fields inside a Handle
// that is smaller than they are; a text wider than its block. Reads must
// stay inside their blocks (the sanitizers watch every block at its exact
// size) and every block they make is freed. Then the section index answers
// for each tag seen, and the data is read as motion settings.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/persist/record_descriptor.hpp"
#include "persist_fuzz_support.hpp"

namespace {

using persist_fuzz::freeHandleField;
using persist_fuzz::freePointerField;

// Every code; handle and pointer fields as 4-byte fields.
struct AllCodes {
  uint8_t b;
  int8_t c;
  char text[12];
  int16_t s;
  int32_t l, i;
  float f;
  double d;
  uint32_t t, x;
  int32_t p[2], r[4], arr[3];
  uint8_t bytes[4];
  uint32_t h, m, w, y, z, o;
  int32_t markerTimes[2];
  uint32_t markerLists[4];
};
constexpr const char *kAllType = "BCC[12]SLIFDTXP[1]RL[3]B[4]HMWYZON";
constexpr auto kAllSizes = luma::persist::sizesFromOffsets<21>(
    {offsetof(AllCodes, b), offsetof(AllCodes, c), offsetof(AllCodes, text), offsetof(AllCodes, s),
     offsetof(AllCodes, l), offsetof(AllCodes, i), offsetof(AllCodes, f), offsetof(AllCodes, d), offsetof(AllCodes, t),
     offsetof(AllCodes, x), offsetof(AllCodes, p), offsetof(AllCodes, r), offsetof(AllCodes, arr),
     offsetof(AllCodes, bytes), offsetof(AllCodes, h), offsetof(AllCodes, m), offsetof(AllCodes, w),
     offsetof(AllCodes, y), offsetof(AllCodes, z), offsetof(AllCodes, o), offsetof(AllCodes, markerTimes)},
    sizeof(AllCodes));

void freeAll(const AllCodes &r) {
  for (const uint32_t *field : {&r.h, &r.m, &r.w, &r.z, &r.markerLists[0], &r.markerLists[1], &r.markerLists[2],
                                &r.markerLists[3]}) {
    freeHandleField(field);
  }
  freePointerField(&r.y);
}

void readAllCodes(Handle stream, FourCC tag) {
  const auto record = std::make_unique<AllCodes>();
  ReadStructBounded(stream, tag, kAllType, kAllSizes.data(), record.get(), sizeof(AllCodes));
  freeAll(*record);
}

// "{" into a 10-byte Handle with 14 bytes of fields, then back out.
void readIntoSmallHandle(Handle stream, FourCC tag) {
#pragma pack(push, 1)
  struct Holder {
    int16_t id;
    uint32_t data;
    int32_t tail;
  } holder{};
#pragma pack(pop)
  Handle inner = NewHandleClear(10);
  luma::storeField32(&holder.data, 0, inner);
  const int32_t sizes[] = {2, 4, 6, 2, 2, 4, 0};
  ReadStruct(stream, tag, "S{LC[6]S2}L", sizes, &holder);
  DisposeHandle(inner);
}

// A text of count 64 into a block of 16 bytes.
void readWideText(Handle stream, FourCC tag) {
  const auto block = std::make_unique<char[]>(16);
  const int32_t sizes[] = {64, 0};
  ReadStructBounded(stream, tag, "C[64]", sizes, block.get(), 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  persist_fuzz::InputStream input(data[0], data + 1, size - 1);
  if (!input.stream) return 0;
  std::vector<FourCC> tags;
  FourCC tag = 0;
  for (int sections = 0; sections < 1000 && GetStructInfo(input.stream, &tag); ++sections) {
    tags.push_back(tag);
    switch (tag % 3) {
      case 0: readAllCodes(input.stream, tag); break;
      case 1: readIntoSmallHandle(input.stream, tag); break;
      default: readWideText(input.stream, tag); break;
    }
  }
  for (const FourCC seen : tags) {
    if (SearchType(input.stream, seen) && CountIndexTags(input.stream, seen) <= 0) __builtin_trap();
  }
  Handle motion = NewHandle(0);
  CodeXPMotionRecord(input.data, motion, false);
  DisposeHandle(motion);
  return 0;
}
