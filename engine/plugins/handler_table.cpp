// The handler table: a 16-bit count followed by packed entries, newest
// first. Entries are reached through packed pointers (alignment 1), since
// the count puts every entry at an odd offset.
#include "engine/plugins/handler_table.hpp"

#include <cstring>

#include "lumacore/globals.h"

namespace {

int16_t entryCount(Handle table) {
  int16_t count;
  // Read with memcpy because the count's position need not be aligned.
  std::memcpy(&count, *table, sizeof count);
  return count;
}

void setEntryCount(Handle table, int16_t count) { std::memcpy(*table, &count, sizeof count); }

HandlerEntry *entryAt(Handle table, int16_t index) {
  // Not bounds-checked: callers keep the index within the count, or within the count plus one
  // after growing.
  return reinterpret_cast<HandlerEntry *>(*table + kHandlerTableHeader + index * sizeof(HandlerEntry));
}

int16_t indexOf(FourCC type, Handle table) {
  // A null or empty handle finds nothing.
  if (table == nullptr || *table == nullptr) return -1;
  const int16_t count = entryCount(table);
  for (int16_t i = 0; i < count; ++i) {
    // The first match wins, so the newest registration of a type hides any older ones.
    if (entryAt(table, i)->type == type) return i;
  }
  return -1;
}

int32_t tableBytes(int16_t entries) {
  return kHandlerTableHeader + entries * static_cast<int32_t>(sizeof(HandlerEntry));
}

}  // namespace

namespace luma {

Handle handlerTable() { return reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)); }

// kMethodNew is always a valid index, so the lookup rejects only unknown types.
HandlerEntry *findHandler(FourCC type) { return LookupMethod(type, handlerTable(), kMethodNew, nullptr); }

std::vector<FourCC> handlerTypes() {
  std::vector<FourCC> types;
  const Handle table = handlerTable();
  if (table == nullptr || *table == nullptr) return types;
  // Copied out: the entries are packed, their fields unaligned.
  for (int16_t i = 0; i < entryCount(table); ++i) types.push_back(FourCC{entryAt(table, i)->type});
  return types;
}

bool isHandlerModule(int32_t module) {
  const Handle table = handlerTable();
  // 0 never matches; a handler entry holds 0 while no module of it is kept loaded.
  if (module == 0 || table == nullptr) return false;
  const int16_t count = entryCount(table);
  for (int16_t i = 0; i < count; ++i) {
    if (entryAt(table, i)->module == module) return true;
  }
  return false;
}

}  // namespace luma

extern "C" {

OSErr AddMethod(FourCC type, const HandlerMethod methods[kHandlerMethodCount], Handle table, int16_t fileNumber) {
  if (table == nullptr) return nilHandleErr;
  // A handle shorter than the header counts as empty.
  const int16_t count = GetHandleSize(table) >= kHandlerTableHeader ? entryCount(table) : 0;
  // Grows first; on failure the table is unchanged.
  if (const OSErr error = SetHandleSize(table, tableBytes(static_cast<int16_t>(count + 1))); error != noErr) {
    return error;
  }
  // Newest first: the existing entries move up by one.
  std::memmove(entryAt(table, 1), entryAt(table, 0), static_cast<size_t>(count) * sizeof(HandlerEntry));
  // Zero-initialised, so the use count and the module start at 0.
  HandlerEntry entry{};
  entry.type = type;
  entry.fileNumber = fileNumber;
  std::memcpy(entry.methods, methods, sizeof entry.methods);
  std::memcpy(entryAt(table, 0), &entry, sizeof entry);
  // The count is written last, after the entry is in place.
  setEntryCount(table, static_cast<int16_t>(count + 1));
  return noErr;
}

HandlerEntry *LookupMethod(FourCC type, Handle table, int16_t method, int16_t *fileNumber) {
  // An out-of-range method index is treated like an unknown type, and the file number output gets
  // 0.
  const int16_t index = method >= 0 && method < kHandlerMethodCount ? indexOf(type, table) : -1;
  HandlerEntry *entry = index < 0 ? nullptr : entryAt(table, index);
  if (fileNumber != nullptr) *fileNumber = entry ? entry->fileNumber : 0;
  return entry;
}

// Removes only the newest entry of the type, so an older registration of it becomes visible again.
void RemoveMethod(FourCC type, Handle table) {
  const int16_t index = indexOf(type, table);
  if (index < 0) return;
  const int16_t count = entryCount(table);
  std::memmove(entryAt(table, index), entryAt(table, static_cast<int16_t>(index + 1)),
               static_cast<size_t>(count - index - 1) * sizeof(HandlerEntry));
  setEntryCount(table, static_cast<int16_t>(count - 1));
  // The shrink's result is ignored; the count is already correct.
  SetHandleSize(table, tableBytes(static_cast<int16_t>(count - 1)));
}

}  // extern "C"
