// A filter list as one block and back: the entries, an end entry, then each
// entry's CompSpec, single spec and sequence data as a 32-bit length and its
// bytes (-1 for none), the entry's field holding the length's position.
#include <cstring>
#include <vector>

#include "engine/persist/project_sections.hpp"
#include "lumacore/memory.h"
#include "lumacore/video_filters.h"

using namespace luma::persist;

namespace {

constexpr int32_t kEntryBytes = sizeof(FilterEntry);
constexpr int32_t kNoBlock = -1;
// The three Handle fields of an entry, in the order their bytes follow.
constexpr size_t kBlockFields[] = {offsetof(FilterEntry, compSpec), offsetof(FilterEntry, singleSpec),
                                   offsetof(FilterEntry, sequencedata)};

// Appends the block's length and bytes (or -1) and gives where they start.
OSErr appendBlock(Handle flat, Handle block, int32_t *position) {
  *position = GetHandleSize(flat);
  const int32_t size = block ? GetHandleSize(block) : 0;
  const int32_t length = size > 0 ? size : kNoBlock;
  if (PtrAndHand(&length, flat, sizeof length) != noErr) return memFullErr;
  if (length == kNoBlock) return noErr;
  HLock(block);
  const OSErr error = PtrAndHand(*block, flat, size);
  HUnlock(block);
  return error == noErr ? OSErr{noErr} : OSErr{memFullErr};
}

// A new Handle of the block whose length stands at position, or null for
// -1. False when the length or the bytes lie outside the flat block.
bool takeBlock(Handle flat, int32_t position, Handle *out) {
  *out = nullptr;
  int32_t length = 0;
  if (UnpackHandle(flat, &position, sizeof length, &length) != noErr) return false;
  if (length == kNoBlock) return true;
  if (length <= 0 || length > GetHandleSize(flat) - position) return false;
  Handle block = NewHandle(length);
  if (!block) return false;
  if (UnpackHandle(flat, &position, length, *block) != noErr) {
    DisposeHandle(block);
    return false;
  }
  *out = block;
  return true;
}

void disposeEntries(Handle list) {
  if (!list) return;
  for (int32_t i = 0; i < GetHandleSize(list) / kEntryBytes; ++i) {
    for (const size_t field : kBlockFields) DisposeHandle(loadField32<Handle>(*list + i * kEntryBytes, field));
  }
  DisposeHandle(list);
}

}  // namespace

extern "C" {

OSErr FlattenList(Handle filterList, Handle *flat) {
  if (!flat) return paramErr;
  *flat = nullptr;
  if (!filterList) return nilHandleErr;
  const int32_t count = GetHandleSize(filterList) / kEntryBytes;
  Handle out = NewHandleClear((count + 1) * kEntryBytes);
  if (!out) return memFullErr;
  std::memcpy(*out, *filterList, static_cast<size_t>(count) * kEntryBytes);
  for (int32_t i = 0; i < count; ++i) {
    for (const size_t field : kBlockFields) {
      const Handle block = loadField32<Handle>(*filterList + i * kEntryBytes, field);
      int32_t position = 0;
      if (const OSErr error = appendBlock(out, block, &position)) {
        DisposeHandle(out);
        return error;
      }
      std::memcpy(*out + i * kEntryBytes + field, &position, sizeof position);
    }
  }
  *flat = out;
  return noErr;
}

Handle UnpackList(Handle flat) {
  if (!flat) return nullptr;
  Handle list = NewHandle(0);
  if (!list) return nullptr;
  for (int32_t offset = 0;; offset += kEntryBytes) {
    char saved[kEntryBytes];
    int32_t at = offset;
    if (UnpackHandle(flat, &at, kEntryBytes, saved) != noErr) break;
    int16_t fileID = 0;
    std::memcpy(&fileID, saved, sizeof fileID);
    if (fileID == 0) return list;
    char entry[kEntryBytes] = {};
    std::memcpy(entry, &fileID, sizeof fileID);
    std::memcpy(entry + kFilterFlagAreaOffset, saved + kFilterFlagAreaOffset, kFilterFlagAreaSize);
    bool whole = true;
    for (const size_t field : kBlockFields) {
      int32_t position = 0;
      std::memcpy(&position, saved + field, sizeof position);
      Handle block = nullptr;
      whole = whole && takeBlock(flat, position, &block);
      storeField32(entry, field, whole ? block : nullptr);
    }
    if (!whole || PtrAndHand(entry, list, kEntryBytes) != noErr) {
      for (const size_t field : kBlockFields) DisposeHandle(loadField32<Handle>(entry, field));
      break;
    }
  }
  // The end entry was missing, or a block lay outside the flat block.
  disposeEntries(list);
  return nullptr;
}

}  // extern "C"
