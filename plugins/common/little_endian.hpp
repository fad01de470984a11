// Little-endian fields of file headers, read from bytes already in memory.
#pragma once

#include <cstdint>
#include <cstring>

namespace importers {

inline uint16_t le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t le32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t le64(const uint8_t *p) { return le32(p) | static_cast<uint64_t>(le32(p + 4)) << 32; }
inline int16_t les16(const uint8_t *p) { return static_cast<int16_t>(le16(p)); }
inline int32_t les32(const uint8_t *p) { return static_cast<int32_t>(le32(p)); }

}  // namespace importers
