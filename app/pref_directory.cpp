/*
 * Pure helpers over the directory entries: finding where the directory starts, finding an item's
 * entry, and making entries dead. None of them touches the file.
 */
#include "app/pref_directory.hpp"

namespace scendra::prefs {

std::optional<uint64_t> directoryStart(uint64_t fileSize, int16_t count) {
  if (count < 0) return std::nullopt;
  const uint64_t needed = directoryBytes(static_cast<size_t>(count));
  // Example: a 100-byte file with count 3 needs 3 * 14 + 2 = 44 bytes, so the directory starts at
  // 56; count 8 needs 114 bytes and gives nullopt.
  if (needed > fileSize) return std::nullopt;
  return fileSize - needed;
}

std::optional<size_t> findEntry(std::span<const DirectoryEntry> entries, FourCC type, int16_t number,
                                uint64_t dataEnd) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const DirectoryEntry &entry = entries[i];
    if (entry.type != type || entry.number != number) continue;
    // Widened to 64 bits so that offset plus length cannot wrap around and pass the bound.
    if (uint64_t{entry.offset} + entry.length <= dataEnd) return i;
  }
  return std::nullopt;
}

void killEntries(std::span<DirectoryEntry> entries, FourCC type, int16_t number) {
  for (DirectoryEntry &entry : entries) {
    if (entry.type == type && entry.number == number) {
      // Zeroing type and number is enough: SetPrefItem refuses the pair (0, 0), so no lookup can
      // match it.
      entry.type = 0;
      entry.number = 0;
    }
  }
}

void killEntriesPast(std::span<DirectoryEntry> entries, uint64_t dataEnd) {
  for (DirectoryEntry &entry : entries) {
    if (uint64_t{entry.offset} + entry.length > dataEnd) {
      entry.type = 0;
      entry.number = 0;
    }
  }
}

}  // namespace scendra::prefs
