// A cursor over little-endian bytes from outside the engine (module
// resources, cached records): every read is checked against the end, and a
// read that does not fit fails without moving the cursor, so a parser can
// never step outside the bytes it was given.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "lumacore/memory.h"

namespace luma {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t position() const { return position_; }
  size_t remaining() const { return bytes_.size() - position_; }
  bool atEnd() const { return position_ == bytes_.size(); }

  // A little-endian integer of the type's width.
  template <class T>
  std::optional<T> read() {
    static_assert(std::is_integral_v<T>, "integers only");
    if (remaining() < sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, bytes_.data() + position_, sizeof value);
    position_ += sizeof value;
    return value;
  }

  std::optional<std::span<const uint8_t>> bytes(size_t count) {
    if (remaining() < count) return std::nullopt;
    const auto taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }

  bool skip(size_t count) { return bytes(count).has_value(); }

  // Text up to a zero byte, which is consumed; nullopt when no zero byte
  // ends it within the bytes.
  std::optional<std::string_view> zeroTerminated() {
    const auto *start = bytes_.data() + position_;
    const void *zero = std::memchr(start, 0, remaining());
    if (zero == nullptr) return std::nullopt;
    const size_t length = static_cast<size_t>(static_cast<const uint8_t *>(zero) - start);
    position_ += length + 1;
    return std::string_view(reinterpret_cast<const char *>(start), length);
  }

  // A length byte followed by that many characters.
  std::optional<std::string_view> lengthPrefixed() {
    const size_t start = position_;
    const auto length = read<uint8_t>();
    if (!length) return std::nullopt;
    const auto text = bytes(*length);
    if (!text) {
      position_ = start;
      return std::nullopt;
    }
    return std::string_view(reinterpret_cast<const char *>(text->data()), text->size());
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

// The bytes of a handle's data (for an attached resource: its data and
// name); empty for a null or empty handle. Valid until the handle changes.
inline std::span<const uint8_t> handleBytes(Handle h) {
  const int32_t size = h != nullptr && *h != nullptr ? GetHandleSize(h) : 0;
  if (size <= 0) return {};
  return {reinterpret_cast<const uint8_t *>(*h), static_cast<size_t>(size)};
}

}  // namespace luma
