#include "app/settings_image.hpp"

#include <cstring>

#include "lumacore/files.h"
#include "lumacore/memory.h"

namespace scendra::settings_image {
namespace {

using Image = std::array<uint8_t, kBlockBytes>;

void clearHandleFields(void *record) {
  for (const size_t field : kBlockFields) luma::storeField32<Handle>(record, field, nullptr);
}

// The variable block of a field from its pair of items; null when missing.
Handle readBlock(ItemAccess &items, size_t index) {
  int32_t length = 0;
  if (!items.read(lengthItem(index), &length, sizeof length) || length <= 0) return nullptr;
  // The stored data bounds the allocation: a length the file does not back
  // is no block.
  if (items.storedLength(dataItem(index)) != length) return nullptr;
  Handle data = ScNewHandle(length);
  if (data == nullptr) return nullptr;
  HLock(data);
  const bool read = items.read(dataItem(index), *data, length);
  HUnlock(data);
  return read ? data : NilHandle(data);
}

}  // namespace

bool loadSettingsImage(ItemAccess &items, Handle block) {
  if (block == nullptr || GetHandleSize(block) != kBlockBytes) return false;
  Image image;
  if (!items.read(kRecordItem, image.data(), kBlockBytes)) return false;
  for (const size_t field : kBlockFields) NilHandle(luma::loadField32<Handle>(*block, field));
  NilHandle(luma::loadField32<Handle>(*block, kRunHandleField));
  std::memcpy(*block, image.data(), image.size());
  clearHandleFields(*block);
  std::memset(*block + kRunArea, 0, kRunAreaBytes);
  for (size_t i = 0; i < kBlockFields.size(); ++i) {
    const Handle data = readBlock(items, i);
    luma::storeField32(*block, kBlockFields[i], data);
  }
  return true;
}

OSErr saveSettingsImage(ItemAccess &items, Handle block) {
  if (block == nullptr || GetHandleSize(block) != kBlockBytes) return paramErr;
  NilHandle(luma::loadField32<Handle>(*block, kRunHandleField));
  std::memset(*block + kRunArea, 0, kRunAreaBytes);
  // The file gets no addresses: the fields are rebuilt from the item pairs.
  Image image;
  std::memcpy(image.data(), *block, image.size());
  clearHandleFields(image.data());
  OSErr first = items.write(kRecordItem, image.data(), kBlockBytes);
  const auto keep = [&first](OSErr error) {
    if (first == noErr) first = error;
  };
  for (size_t i = 0; i < kBlockFields.size(); ++i) {
    const Handle data = luma::loadField32<Handle>(*block, kBlockFields[i]);
    const int32_t length = data != nullptr ? GetHandleSize(data) : 0;
    keep(items.write(lengthItem(i), &length, sizeof length));
    if (length > 0) keep(items.write(dataItem(i), *data, length));
  }
  return first;
}

}  // namespace scendra::settings_image
