/*
 * Moves a settings block to and from the items of one record type: the packed image as one item,
 * then each private block as a length item and a data item, which are read back only when the two
 * agree. Loading stops at a missing or unusable image, while saving writes every item and returns
 * the first error it met.
 */
#include "app/settings_image.hpp"

#include <array>
#include <cstring>

#include "lumacore/files.h"
#include "lumacore/memory.h"
#include "lumacore/project_settings.h"

namespace scendra::settings_image {
namespace {

using Image = std::array<uint8_t, kSettingsImageBytes>;

// The private block of its pair of items; null when missing.
Ptr readBlock(ItemAccess &items, int32_t index) {
  int32_t length = 0;
  // A length item not stored with four bytes, or a length of 0 or below, leaves the block without
  // that private block.
  if (!items.read(lengthItem(index), &length, sizeof length) || length <= 0) return nullptr;
  // The stored data bounds the allocation: a length the file does not back
  // is no block.
  if (items.storedLength(dataItem(index)) != length) return nullptr;
  Ptr data = NewPtr(length);
  if (data != nullptr && !items.read(dataItem(index), data, length)) data = NilPtr(data);
  return data;
}

}  // namespace

bool loadSettingsImage(ItemAccess &items, Handle block) {
  Image image;
  if (!items.read(kRecordItem, image.data(), kSettingsImageBytes)) return false;
  if (psetUnpackSettingsImage(image.data(), block) != noErr) return false;
  // Runs only after the image has unpacked, and sets every private block, null where readBlock
  // found none.
  for (int32_t i = 0; i < kSettingsPrivateBlockCount; ++i) psetSetPrivateBlock(block, i, readBlock(items, i));
  return true;
}

OSErr saveSettingsImage(ItemAccess &items, Handle block) {
  Image image;
  if (const OSErr packed = psetPackSettingsImage(block, image.data()); packed != noErr) return packed;
  OSErr first = items.write(kRecordItem, image.data(), kSettingsImageBytes);
  const auto keep = [&first](OSErr error) {
    if (first == noErr) first = error;
  };
  for (int32_t i = 0; i < kSettingsPrivateBlockCount; ++i) {
    const Ptr data = psetGetPrivateBlock(block, i);
    // A missing private block is saved as length 0 with no data item; a data item left from an
    // earlier save stays in the store but is not read, since its length item now says 0.
    const int32_t length = data != nullptr ? GetPtrSize(data) : 0;
    keep(items.write(lengthItem(i), &length, sizeof length));
    if (length > 0) keep(items.write(dataItem(i), data, length));
  }
  return first;
}

}  // namespace scendra::settings_image
