// The section directory of a composing window: a header with the count,
// then 32-byte entries of tag, ID, position and a value.
#include <cstring>

#include "lumacore/memory.h"
#include "lumacore/project_file.h"

namespace {

constexpr int32_t kHeaderBytes = sizeof(SectionDirHeader);
constexpr int32_t kEntryBytes = sizeof(SectionDirEntry);

// The count that both the header and the block's size hold; -1 without a
// header.
int32_t heldEntries(Handle directory) {
  if (!directory || !*directory || GetHandleSize(directory) < kHeaderBytes) return -1;
  SectionDirHeader header;
  std::memcpy(&header, *directory, sizeof header);
  const int32_t room = (GetHandleSize(directory) - kHeaderBytes) / kEntryBytes;
  return header.count < 0 ? 0 : header.count < room ? header.count : room;
}

}  // namespace

extern "C" {

OSErr AddToDir(Handle directory, FourCC tag, int32_t ID, int32_t position, int32_t value) {
  const int32_t count = heldEntries(directory);
  // The caller gives the room; an entry that does not fit is not written.
  if (count < 0 || kHeaderBytes + (count + 1) * kEntryBytes > GetHandleSize(directory)) return paramErr;
  char *at = *directory + kHeaderBytes + count * kEntryBytes;
  std::memcpy(at + offsetof(SectionDirEntry, tag), &tag, sizeof tag);
  std::memcpy(at + offsetof(SectionDirEntry, ID), &ID, sizeof ID);
  std::memcpy(at + offsetof(SectionDirEntry, position), &position, sizeof position);
  std::memcpy(at + offsetof(SectionDirEntry, value), &value, sizeof value);
  const int32_t grown = count + 1;
  std::memcpy(*directory + offsetof(SectionDirHeader, count), &grown, sizeof grown);
  return noErr;
}

int32_t GetChunkPos(Handle directory, FourCC tag, int32_t ID) {
  const int32_t count = heldEntries(directory);
  for (int32_t i = 0; i < count; ++i) {
    SectionDirEntry entry;
    std::memcpy(&entry, *directory + kHeaderBytes + i * kEntryBytes, sizeof entry);
    if (entry.tag == tag && entry.ID == ID) return entry.position;
  }
  return 0;
}

}  // extern "C"
