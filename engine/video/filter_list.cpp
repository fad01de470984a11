/*
 * Reads and writes fields of 62-byte packed filter entries one byte range at a time, and counts
 * and indexes the whole entries a list handle holds.
 */
#include "engine/video/filter_list.hpp"

#include <algorithm>
#include <cstring>

#include "lumacore/memory.h"

namespace luma::filters {
namespace {

template <class T>
T byteField(const void *entry, size_t offset) {
  T value;
  // A byte copy, since packed fields can lie at offsets a direct read could not use.
  std::memcpy(&value, static_cast<const uint8_t *>(entry) + offset, sizeof value);
  return value;
}

}  // namespace

FilterFields fieldsOf(const FilterEntry *entry) {
  FilterFields fields;
  // A null entry gives the defaults: module 0, no parameters, shy 0, empty name.
  if (entry == nullptr) return fields;
  fields.module = byteField<int16_t>(entry, offsetof(FilterEntry, fileID));
  fields.compSpec = loadField32<Handle>(entry, offsetof(FilterEntry, compSpec));
  fields.shy = byteField<uint8_t>(entry, offsetof(FilterEntry, shy));
  std::memcpy(fields.name, reinterpret_cast<const uint8_t *>(entry) + offsetof(FilterEntry, name), sizeof fields.name);
  // The last byte is forced to 0, so a name filling all its bytes still ends inside the field.
  fields.name[sizeof fields.name - 1] = '\0';
  return fields;
}

int32_t filterCount(Handle list) {
  if (list == nullptr || *list == nullptr) return 0;
  // The division drops a trailing partial entry: a 130-byte handle counts 2 entries, its last 6
  // bytes unread.
  return GetHandleSize(list) / static_cast<int32_t>(sizeof(FilterEntry));
}

std::optional<FilterFields> filterAt(Handle list, int32_t index) {
  // A null list counts 0, so this check refuses it too.
  if (index < 0 || index >= filterCount(list)) return std::nullopt;
  return fieldsOf(reinterpret_cast<const FilterEntry *>(*list + static_cast<size_t>(index) * sizeof(FilterEntry)));
}

void setCompSpec(FilterEntry *entry, Handle compSpec) {
  if (entry != nullptr) storeField32<Handle>(entry, offsetof(FilterEntry, compSpec), compSpec);
}

void setName(FilterEntry *entry, const char *name, size_t length) {
  if (entry == nullptr) return;
  char bytes[sizeof(FilterEntry::name)] = {};
  // Copies up to the first NUL within `length` and at most one byte short of the field, leaving
  // the rest zero; a 40-character name keeps 31 characters and its end.
  std::memcpy(bytes, name, std::min(strnlen(name, length), sizeof bytes - 1));
  // The whole field is written, so no byte of an older, longer name remains.
  std::memcpy(reinterpret_cast<uint8_t *>(entry) + offsetof(FilterEntry, name), bytes, sizeof bytes);
}

}  // namespace luma::filters
