// An item's filter list: a handle of 62-byte entries (FilterEntry), in the
// order the filters run. Lists come from project files, so only the whole
// entries a handle holds are read. The entry is a packed record whose
// handle fields lie at odd offsets, so it is never made as an object here:
// its fields are read and written as bytes.
#pragma once

#include <cstdint>
#include <optional>

#include "lumacore/video_filters.h"

namespace luma::filters {

// What the host reads of an entry.
struct FilterFields {
  int16_t module = 0;
  Handle compSpec = nullptr;
  uint8_t shy = 0;
  char name[sizeof(FilterEntry::name)] = {};  // ended within its 32 bytes
};

// The fields of an entry.
FilterFields fieldsOf(const FilterEntry *entry);

// The whole entries the handle holds; 0 for a null or empty handle.
int32_t filterCount(Handle list);

// The fields of entry `index`; nullopt outside the list.
std::optional<FilterFields> filterAt(Handle list, int32_t index);

// Writes an entry's parameters, and its display name (ended within its
// bytes, the rest cleared).
void setCompSpec(FilterEntry *entry, Handle compSpec);
void setName(FilterEntry *entry, const char *name, size_t length);

}  // namespace luma::filters
