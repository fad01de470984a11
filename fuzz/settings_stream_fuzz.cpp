// Any bytes as a tagged settings stream: the first byte picks the buffer
// size, the next byte n the number of calls, the n bytes after it the
// calls (a section search or one of the value reads), and the rest is the
// data. A read that fails must leave its out value as it was; every block
// a read makes is freed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "lumacore/settings_stream.h"
#include "persist_fuzz_support.hpp"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

template <typename T, typename Read>
void readNumber(Handle s, Read read) {
  T value;
  std::memset(&value, 0x5A, sizeof value);
  T before = value;
  if (read(s, nullptr, &value) != noErr) require(std::memcmp(&value, &before, sizeof value) == 0);
}

template <typename Block, typename Read, typename Free>
void readBlock(Handle s, Read read, Free release) {
  Block block = nullptr;
  if (read(s, nullptr, &block) == noErr && block) release(block);
}

void call(Handle s, uint8_t op) {
  switch (op % 20) {
    case 0: ScFindAndReadSectionTag(s, LUMA_FOURCC('S', 'E', 'T', 'T')); break;
    case 1: readNumber<int32_t>(s, ScReadLong); break;
    case 2: readNumber<int16_t>(s, ScReadShort); break;
    case 3: readNumber<char>(s, ScReadChar); break;
    case 4: readNumber<Boolean>(s, ScReadBoolean); break;
    case 5: readNumber<double>(s, ScReadDouble); break;
    case 6: readNumber<float>(s, ScReadFloat); break;
    case 7: readNumber<FourCC>(s, ScReadFourCharCode); break;
    case 8: readNumber<int32_t>(s, ScReadFixed); break;
    case 9: readNumber<LRect>(s, ScReadScRect); break;
    case 10: readNumber<LPoint>(s, ScReadScPoint); break;
    case 11: readBlock<Handle>(s, ScReadHandleSize, DisposeHandle); break;
    case 12: readBlock<Handle>(s, ScReadHandle, DisposeHandle); break;
    case 13: readBlock<Handle>(s, ScReadHandleStrList, DisposeHandle); break;
    case 14: readBlock<Ptr>(s, ScReadOpaquePtr, DisposePtr); break;
    case 15: readBlock<Handle>(s, ScReadOpaqueHandle, DisposeHandle); break;
    case 16: {
      // A buffer of exactly the size given, so that a write past it shows.
      const int32_t length = 1 + op % 40;
      const auto text = std::make_unique<char[]>(static_cast<size_t>(length));
      ScReadCStr(s, nullptr, text.get(), length);
      break;
    }
    case 17: {
      const int32_t count = 1 + op % 4;
      const char code = "BCSLFDTXPR"[op % 10];
      const int32_t widths[] = {1, 1, 2, 4, 4, 8, 4, 4, 8, 16};
      const auto values = std::make_unique<uint64_t[]>(static_cast<size_t>(count * widths[op % 10] + 7) / 8);
      ScReadKey(s, nullptr, code, count, values.get());
      break;
    }
    case 18: {
      FourCC tag = 0;
      GetStructInfo(s, &tag);
      ScFindAndReadSectionTag(s, tag);
      break;
    }
    default: {
      // An existing Handle refilled in place.
      Handle h = NewHandle(3);
      ScReadOpaqueHandle(s, nullptr, &h);
      if (h) DisposeHandle(h);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const size_t calls = std::min<size_t>(data[1], size - 2);
  persist_fuzz::InputStream input(data[0], data + 2 + calls, size - 2 - calls);
  if (!input.stream) return 0;
  for (size_t i = 0; i < calls; ++i) call(input.stream, data[2 + i]);
  return 0;
}
