// A value of a fixed width read from bytes at any offset (block layouts are
// packed); the caller has checked that it lies inside them.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace luma::specs {

template <class T>
T loadAt(std::span<const uint8_t> bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace luma::specs
