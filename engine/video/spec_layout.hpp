// The byte layout of a CompSpec: the 16-byte header and the keyframes after
// it, each a 32-bit time followed by specSize bytes of parameters. The
// bytes may come from a project file, so a view is made only when the
// header agrees with the bytes held; nothing else reads them.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>

namespace luma::specs {

inline constexpr size_t kHeaderBytes = 16;
inline constexpr size_t kTimeBytes = 4;

// Whether the bytes are a CompSpec rather than a bare parameter block: more
// than the header and the two marks at its start. Says nothing about the
// rest of the header.
bool isVariable(std::span<const uint8_t> bytes);

// The handle size of a CompSpec of count keyframes of specSize bytes;
// nullopt when it does not fit a 32-bit size or an argument is negative.
std::optional<int32_t> compSpecBytes(int64_t count, int64_t specSize);

// The header's fields, when its marks are right: count and block size.
struct Header {
  int32_t count;
  int32_t specSize;
};
std::optional<Header> headerOf(std::span<const uint8_t> bytes);

// The keyframes of a CompSpec whose marks are right, whose count and block
// size are not negative and whose size is exactly 16 + count x (size + 4).
template <class Byte>
class KeyframesOf {
 public:
  static std::optional<KeyframesOf> of(std::span<Byte> bytes) {
    const auto header = headerOf(bytes);
    if (!header) return std::nullopt;
    const auto expected = compSpecBytes(header->count, header->specSize);
    if (!expected || static_cast<size_t>(*expected) != bytes.size()) return std::nullopt;
    return KeyframesOf(bytes, header->count, header->specSize);
  }

  int32_t count() const { return count_; }
  int32_t specSize() const { return specSize_; }
  int32_t time(int32_t i) const {
    int32_t t;
    std::memcpy(&t, bytes_.data() + entryOffset(i), sizeof t);
    return t;
  }
  void setTime(int32_t i, int32_t t) const {
    static_assert(!std::is_const_v<Byte>, "the keyframes are read only");
    std::memcpy(bytes_.data() + entryOffset(i), &t, sizeof t);
  }
  std::span<Byte> block(int32_t i) const {
    return bytes_.subspan(entryOffset(i) + kTimeBytes, static_cast<size_t>(specSize_));
  }
  // The whole entry of keyframe i: its time and its block.
  size_t entryOffset(int32_t i) const {
    return kHeaderBytes + static_cast<size_t>(i) * (static_cast<size_t>(specSize_) + kTimeBytes);
  }

 private:
  KeyframesOf(std::span<Byte> bytes, int32_t count, int32_t specSize)
      : bytes_(bytes), count_(count), specSize_(specSize) {}
  std::span<Byte> bytes_;
  int32_t count_;
  int32_t specSize_;
};

using Keyframes = KeyframesOf<uint8_t>;
using ConstKeyframes = KeyframesOf<const uint8_t>;

// Writes the header of a CompSpec (the bytes must hold 16).
void writeHeader(std::span<uint8_t> bytes, int32_t count, int32_t specSize);

// The keyframes around time t: before is the last whose time is at most t,
// after the first whose time is at least t (in list order, compared as
// doubles). nullopt when either is missing.
struct Neighbours {
  int32_t before;
  int32_t after;
};
template <class Byte>
std::optional<Neighbours> findNeighbours(const KeyframesOf<Byte> &keyframes, double t) {
  std::optional<int32_t> before;
  std::optional<int32_t> after;
  for (int32_t i = 0; i < keyframes.count(); ++i) {
    const double time = keyframes.time(i);
    if (time <= t) before = i;
    if (time >= t && !after) after = i;
  }
  if (!before || !after) return std::nullopt;
  return Neighbours{*before, *after};
}

}  // namespace luma::specs
