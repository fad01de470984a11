// A project settings block (the 1966-byte record of compiler, video, audio
// and capture settings) as the preferences file keeps it: the record as item
// 1000 of its type, and each of the five variable blocks its Handle fields
// own as a pair of items, a 32-bit length (1001, 1003, ...) then the bytes
// (1002, 1004, ...). Handles are never taken from the file: the fields are
// cleared on load and rebuilt from the item pairs.
//
// The unit knows the block's layout but not the store: it reads and writes
// through ItemAccess, so that the module that owns the block's in-memory
// form can take it over unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "lumacore/types.h"

namespace scendra::settings_image {

inline constexpr int32_t kBlockBytes = 1966;
// The Handle fields owning variable blocks, in the order of their item pairs.
inline constexpr std::array<size_t, 5> kBlockFields{12, 61, 1307, 53, 1163};
// A Handle of the export in progress, inside an area of 52 bytes that only
// an export fills: neither is kept.
inline constexpr size_t kRunHandleField = 1375;
inline constexpr size_t kRunArea = 1343;
inline constexpr size_t kRunAreaBytes = 52;
static_assert(kRunHandleField >= kRunArea && kRunHandleField + 4 <= kRunArea + kRunAreaBytes);

inline constexpr int16_t kRecordItem = 1000;
inline constexpr int16_t lengthItem(size_t block) { return static_cast<int16_t>(1001 + 2 * block); }
inline constexpr int16_t dataItem(size_t block) { return static_cast<int16_t>(1002 + 2 * block); }

// The items of one record type.
class ItemAccess {
 public:
  virtual ~ItemAccess() = default;
  // Reads the item when it is stored with exactly `bytes` bytes.
  virtual bool read(int16_t number, void *data, int32_t bytes) = 0;
  // The stored length of the item, when it is stored.
  virtual std::optional<int32_t> storedLength(int16_t number) = 0;
  virtual OSErr write(int16_t number, const void *data, int32_t bytes) = 0;
};

// Fills `block` (a 1966-byte Handle) from the items: false, and the block
// untouched, when the record is not stored. Otherwise the block's own
// variable blocks are disposed, the record is copied in with its Handle
// fields and run area cleared, and each field gets a new Handle of its
// stored block (none when the length is 0 or does not match the stored data).
bool loadSettingsImage(ItemAccess &items, Handle block);

// Writes the block: first the run area is let go (its Handle disposed, its
// bytes zeroed), then the record (with zeros in its Handle fields), and for
// each variable block its length and, when not 0, its bytes. 0 or the first
// error (-50 for a block of another size).
OSErr saveSettingsImage(ItemAccess &items, Handle block);

}  // namespace scendra::settings_image
