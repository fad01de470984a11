// The preferences file's layout: the items' data, then a directory of N
// packed 14-byte entries, then N as a 16-bit integer in the last two bytes;
// all numbers little-endian. Data that an item replaced stays in the file,
// unreferenced, so the file only grows.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "lumacore/types.h"

namespace scendra::prefs {

static_assert(std::endian::native == std::endian::little, "entries are copied as they lie in the file");

#pragma pack(push, 1)
// One directory entry. Type and number both 0 make a dead entry: one that an
// item of another length replaced.
struct DirectoryEntry {
  FourCC type;
  int16_t number;
  uint32_t offset;  // from the start of the file
  uint32_t length;
};
#pragma pack(pop)
static_assert(sizeof(DirectoryEntry) == 14);
static_assert(offsetof(DirectoryEntry, number) == 4 && offsetof(DirectoryEntry, offset) == 6 &&
              offsetof(DirectoryEntry, length) == 10);

inline constexpr uint64_t kCountBytes = 2;
// The count is a signed 16-bit number.
inline constexpr int32_t kMaxEntries = INT16_MAX;

inline uint64_t directoryBytes(size_t entries) { return entries * sizeof(DirectoryEntry) + kCountBytes; }

// Where the directory begins in a file of fileSize bytes whose last two bytes
// hold count: nullopt when the count is negative or the directory and count
// need more bytes than the file has.
std::optional<uint64_t> directoryStart(uint64_t fileSize, int16_t count);

// The first entry of (type, number) whose data lies inside the data part of
// the file, [0, dataEnd); nullopt when there is none. An entry whose data
// runs past that part is never read or overwritten.
std::optional<size_t> findEntry(std::span<const DirectoryEntry> entries, FourCC type, int16_t number,
                                uint64_t dataEnd);

// Makes every entry of (type, number) a dead entry.
void killEntries(std::span<DirectoryEntry> entries, FourCC type, int16_t number);

// Makes every entry whose data runs past dataEnd a dead entry. Done when the
// directory is read: the data part grows with each item stored, and an entry
// that pointed past it would otherwise come to name another item's bytes.
void killEntriesPast(std::span<DirectoryEntry> entries, uint64_t dataEnd);

}  // namespace scendra::prefs
