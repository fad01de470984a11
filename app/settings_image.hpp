// A project settings block as the preferences file keeps it: the settings
// image (lumacore/project_settings.h) as item 1000 of its type, and each of
// the block's five private blocks as a pair of items, a 32-bit length (1001,
// 1003, ...) then the bytes (1002, 1004, ...), in the order of
// kSettingsCompilerPrefs ... Pointers are never taken from the file: the
// image holds none, and the private blocks are rebuilt from the item pairs.
//
// The unit reads and writes through ItemAccess, so that it does not depend
// on the store.
#pragma once

#include <cstdint>
#include <optional>

#include "lumacore/types.h"

namespace scendra::settings_image {

inline constexpr int16_t kRecordItem = 1000;
inline constexpr int16_t lengthItem(int32_t block) { return static_cast<int16_t>(1001 + 2 * block); }
inline constexpr int16_t dataItem(int32_t block) { return static_cast<int16_t>(1002 + 2 * block); }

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

// Fills `block` (a settings block) from the items: false, and the block
// untouched, when the image is not stored. Otherwise the block takes the
// image (its own private blocks disposed) and each private block is made
// from its stored bytes (none when the length is 0 or does not match the
// stored data).
bool loadSettingsImage(ItemAccess &items, Handle block);

// Writes the block's image, then for each private block its length and,
// when not 0, its bytes. 0 or the first error (-50 for no settings block).
OSErr saveSettingsImage(ItemAccess &items, Handle block);

}  // namespace scendra::settings_image
