// Shared by the text stream fuzz targets: a read stream over the input,
// with a buffer size taken from its first byte so that values cross the
// buffer's edges anywhere, and the freeing of the blocks that reads make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lumacore/memory.h"
#include "lumacore/packing.h"

namespace persist_fuzz {

// A memory stream over the bytes, with the buffer size that sizeByte
// picks, and the Handle that holds the bytes.
struct InputStream {
  Handle data = nullptr;
  Handle stream = nullptr;

  InputStream(uint8_t sizeByte, const uint8_t *bytes, size_t size) {
    static const bool ready = InitMemoryMgr() == noErr;
    (void)ready;
    const int32_t sizes[] = {64, 65, 100, 127, 4096, kProjBufSize};
    const int32_t bufferSize = sizes[sizeByte % (sizeof sizes / sizeof sizes[0])];
    data = NewHandle(static_cast<int32_t>(size));
    if (!data) return;
    if (size > 0) std::memcpy(*data, bytes, size);
    ProjBufSpec spec{kProjBufMemory, bufferSize, kProjBufRead, 0, data};
    stream = CreateProjBufHand(&spec);
  }
  ~InputStream() {
    if (stream) CloseProjBufHand(stream);
    if (data) DisposeHandle(data);
  }
  InputStream(const InputStream &) = delete;
  InputStream &operator=(const InputStream &) = delete;
};

// Frees the Handle or pointer block of a 4-byte field, if any.
inline void freeHandleField(const void *field) {
  if (Handle h = luma::loadField32<Handle>(field, 0)) DisposeHandle(h);
}
inline void freePointerField(const void *field) {
  if (Ptr p = luma::loadField32<Ptr>(field, 0)) DisposePtr(p);
}

}  // namespace persist_fuzz
