// What AddressSanitizer may see of the memory the manager runs itself: the
// low region, the heap zones' chunks and the hidden parts of blocks. In a
// sanitizer build every byte that is not handed out is poisoned (free runs
// and chunks, the unused tail of a block, chunk and run headers, a pointer
// block's hidden header, a resource handle's trailer), so that a caller that
// reads or writes there is reported. Elsewhere every function here is empty
// and vanishes.
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define LUMA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMA_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef LUMA_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace luma::memory::poison {

#ifdef LUMA_ADDRESS_SANITIZER
inline constexpr bool kActive = true;

// Bytes nobody outside the manager may touch, and bytes handed out. The
// sanitizer tracks 8-byte granules by how many of their first bytes may be
// touched, so a hidden range must end a granule or be followed by hidden
// bytes; every caller hides a suffix of a block.
inline void hide(const void *p, size_t bytes) { ASAN_POISON_MEMORY_REGION(p, bytes); }
inline void show(const void *p, size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(p, bytes); }

// The manager's own access to bytes that may be hidden: they are shown for
// the scope and hidden again afterwards from the first byte that was hidden
// on entry, so the state the range had is kept (hidden parts are suffixes).
class Reach {
 public:
  Reach(const void *p, size_t bytes)
      : end_(static_cast<const char *>(p) + bytes),
        firstHidden_(static_cast<const char *>(__asan_region_is_poisoned(const_cast<void *>(p), bytes))) {
    if (firstHidden_) show(p, bytes);
  }
  ~Reach() {
    if (firstHidden_) hide(firstHidden_, static_cast<size_t>(end_ - firstHidden_));
  }
  Reach(const Reach &) = delete;
  Reach &operator=(const Reach &) = delete;

 private:
  const char *end_;
  const char *firstHidden_;
};
#else
inline constexpr bool kActive = false;

inline void hide(const void *, size_t) {}
inline void show(const void *, size_t) {}
class Reach {
 public:
  Reach(const void *, size_t) {}
};
#endif

// Reads or writes a record that may lie in hidden bytes (a chunk header, a
// free master pointer, a trailer); the bytes keep their state.
template <class T>
T load(const void *p) {
  const Reach reach(p, sizeof(T));
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}
template <class T>
void store(void *p, const T &value) {
  const Reach reach(p, sizeof(T));
  std::memcpy(p, &value, sizeof value);
}

}  // namespace luma::memory::poison
