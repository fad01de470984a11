/*
 * Keeps the file-type tables in global slots and rewrites them as fresh byte images. The writers
 * parse the current contents with the record readers, change them in vectors, serialise them with
 * put and putText, and copy them into the slot's handle through storeInSlot. The override table is
 * the exception: it is rebuilt and resized inside its own handle. loadEngineFileTypes seeds every
 * table from the engine's resources 1000, and later appends and orderTypeTable work on what it
 * stored.
 */
#include "engine/plugins/file_type_tables.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "engine/plugins/discovery.hpp"
#include "engine/plugins/discovery_run.hpp"
#include "engine/runtime/byte_reader.hpp"
#include "lumacore/files.h"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/resources.h"

namespace luma::plugins {
namespace {

constexpr FourCC kTypeTableResource = LUMA_FOURCC('X', 'R', 'E', 'F');
constexpr FourCC kFilterListResource = LUMA_FOURCC('X', 'R', 'F', 'F');
constexpr FourCC kOverrideResource = LUMA_FOURCC('O', 'V', 'R', 'D');
constexpr int16_t kEngineTables = 1000;
// NewHandleClear of 29 bytes gives a count of 0 followed by room for one zeroed 27-byte entry.
constexpr int32_t kEmptyOverrideTableBytes = 29;
// A 32-bit key, a 16-bit selector and a 21-byte name field.
constexpr size_t kOverrideEntryBytes = 4 + 2 + kOverrideNameBytes;

Handle slotHandle(int32_t slot) { return reinterpret_cast<Handle>(GetAGlobal(slot)); }

// Puts the bytes into the slot's handle, making the handle when missing.
bool storeInSlot(int32_t slot, const std::vector<uint8_t> &bytes) {
  if (bytes.size() > INT32_MAX) return false;
  const auto size = static_cast<int32_t>(bytes.size());
  Handle h = slotHandle(slot);
  if (h == nullptr) {
    h = NewHandle(size);
    if (h == nullptr) return false;
    SetAGlobal(slot, reinterpret_cast<intptr_t>(h));
  } else if (SetHandleSize(h, size) != 0) {
    return false;
  }
  if (size != 0) std::memcpy(*h, bytes.data(), bytes.size());
  return true;
}

template <class T>
void put(std::vector<uint8_t> &bytes, T value) {
  // Writes the value's bytes in host order; a TypeEntry goes out exactly as it lies in memory.
  const auto *raw = reinterpret_cast<const uint8_t *>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof value);
}

void putText(std::vector<uint8_t> &bytes, std::string_view text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

// The entries of the override table, as many as its count and size allow.
size_t overrideCount(Handle table) {
  const auto bytes = handleBytes(table);
  const auto count = ByteReader(bytes).read<int16_t>();
  if (!count || *count <= 0) return 0;
  // The count is capped by the bytes present. A count of 5 in a 60-byte handle gives (60-2)/27 =
  // 2. A handle too short for the count gives 0, so the subtraction cannot wrap.
  return std::min(static_cast<size_t>(*count), (bytes.size() - sizeof(int16_t)) / kOverrideEntryBytes);
}

template <class Load>
void withResource(FourCC type, Load load) {
  // A missing resource loads nothing.
  Handle resource = GetResource(type, kEngineTables);
  if (resource == nullptr) return;
  load(handleBytes(resource));
  ReleaseResource(resource);
}

}  // namespace

bool storeTypeTable(std::span<const TypeEntry> entries) {
  // The stored count is the size less one, in 16 bits, so at most 32768 entries fit. An empty
  // table stores -1.
  if (entries.size() > size_t{INT16_MAX} + 1) return false;
  std::vector<uint8_t> bytes;
  bytes.reserve(sizeof(int16_t) + entries.size() * sizeof(TypeEntry) + sizeof(uint32_t));
  put(bytes, static_cast<int16_t>(static_cast<int32_t>(entries.size()) - 1));
  for (const TypeEntry &entry : entries) put(bytes, entry);
  put(bytes, uint32_t{0});
  return storeInSlot(kSlotFileTypeTable, bytes);
}

std::vector<TypeEntry> typeTable() { return media::typeEntries(media::fileTypeTable()); }

void orderTypeTable() {
  constexpr FourCC kProject = LUMA_FOURCC('P', 'R', 'O', 'J');
  // Group of an entry, in the order the rebuilt table shows them.
  const auto groupOf = [](const TypeEntry &entry) {
    // The order of the tests decides ties: 0x2 outranks 0x8, 0x10 and 0x4. The number returned is
    // the group's place, from 0 (no kind flag) to 4 (audio).
    if (entry.flags & 0x2) return 3;
    if (entry.flags & 0x8) return 1;
    if (entry.flags & 0x10) return 2;
    if (entry.flags & 0x4) return 4;
    return 0;
  };
  const auto entries = typeTable();
  std::map<FourCC, std::string> descriptions;
  // try_emplace keeps the first description listed for a type, the same one filterEntryOf finds.
  for (const FilterEntry &filter : filterList()) descriptions.try_emplace(filter.type, filter.description);
  std::vector<TypeEntry> ordered;
  ordered.reserve(entries.size());
  for (int group = 0; group <= 4; ++group) {
    std::vector<TypeEntry> members;
    for (const TypeEntry &entry : entries) {
      if (groupOf(entry) == group) members.push_back(entry);
    }
    // Sort the movable entries among the places they held.
    std::vector<TypeEntry> movable;
    for (const TypeEntry &entry : members) {
      if (entry.fileType != kProject) movable.push_back(entry);
    }
    std::stable_sort(movable.begin(), movable.end(), [&](const TypeEntry &a, const TypeEntry &b) {
      // Copies: the entries are packed, their fields unaligned.
      const FourCC typeA = a.fileType, typeB = b.fileType;
      const auto da = descriptions.find(typeA), db = descriptions.find(typeB);
      // Types without a description sort after those with one. Two without compare equal, and the
      // stable sort keeps their order.
      if (da == descriptions.end() || db == descriptions.end())
        return da != descriptions.end() && db == descriptions.end();
      return scCompareString(da->second.c_str(), db->second.c_str()) < 0;
    });
    // Refills only the non-'PROJ' positions in order. A group [B, PROJ, A] becomes [A, PROJ, B].
    auto next = movable.begin();
    for (TypeEntry &entry : members) {
      if (entry.fileType != kProject) entry = *next++;
    }
    ordered.insert(ordered.end(), members.begin(), members.end());
  }
  storeTypeTable(ordered);
}

std::vector<FilterEntry> filterList() { return readFilterList(handleBytes(slotHandle(kSlotFileFilterList))); }

// Rebuilds the list as the current parsed entries plus the added ones. The filterList views point
// into the slot's handle, so they are all copied into bytes before storeInSlot resizes it.
bool appendFilterEntries(std::span<const FilterEntry> added) {
  std::vector<uint8_t> bytes;
  const auto write = [&](const FilterEntry &entry) {
    if (entry.type == 0) return;  // a zero type would end the list
    put(bytes, entry.type);
    putText(bytes, entry.description);
    putText(bytes, entry.patterns);
  };
  for (const FilterEntry &entry : filterList()) write(entry);
  for (const FilterEntry &entry : added) write(entry);
  put(bytes, uint32_t{0});
  return storeInSlot(kSlotFileFilterList, bytes);
}

std::optional<FilterEntry> filterEntryOf(FourCC type) {
  for (const FilterEntry &entry : filterList()) {
    if (entry.type == type) return entry;
  }
  return std::nullopt;
}

bool insertOverrides(Handle table, std::span<const OverrideRecord> records) {
  // A null table gives false; no records leave the table unchanged and give true.
  if (table == nullptr || records.empty()) return table != nullptr;
  const size_t count = overrideCount(table) + records.size();
  if (count > INT16_MAX) return false;
  std::vector<uint8_t> bytes;
  put(bytes, static_cast<int16_t>(count));
  for (const OverrideRecord &record : records) {
    put(bytes, record.key);
    put(bytes, record.selector);
    char name[kOverrideNameBytes] = {};
    // The name is cut to 19 characters and zero-padded to 21 bytes, so it is always terminated.
    record.name.copy(name, kOverrideNameLimit);
    bytes.insert(bytes.end(), name, name + sizeof name);
  }
  const auto old = handleBytes(table);
  // The new records go in front, and everything after the old count is kept byte for byte,
  // including any spare entry. Three records into the fresh 29-byte table give a count of 3 and
  // 2+81+27 = 110 bytes.
  if (old.size() > sizeof(int16_t)) bytes.insert(bytes.end(), old.begin() + sizeof(int16_t), old.end());
  if (bytes.size() > INT32_MAX || SetHandleSize(table, static_cast<int32_t>(bytes.size())) != 0) return false;
  std::memcpy(*table, bytes.data(), bytes.size());
  return true;
}

std::optional<std::string_view> overrideName(Handle table, uint32_t key, int16_t selector) {
  const size_t count = overrideCount(table);
  const auto bytes = handleBytes(table);
  for (size_t i = 0; i < count; ++i) {
    // overrideCount keeps every 27-byte slice inside the handle.
    ByteReader reader(bytes.subspan(sizeof(int16_t) + i * kOverrideEntryBytes, kOverrideEntryBytes));
    if (reader.read<uint32_t>() != key || reader.read<int16_t>() != selector) continue;
    const auto name = reader.bytes(kOverrideNameBytes);
    const auto *text = reinterpret_cast<const char *>(name->data());
    // The name ends at its first zero byte, or at 21 bytes when there is none.
    return std::string_view(text, strnlen(text, kOverrideNameBytes));
  }
  return std::nullopt;
}

bool appendRecompressType(FourCC type) {
  Handle list = slotHandle(kSlotRecompressTypes);
  if (list == nullptr) {
    list = NewHandle(0);
    if (list == nullptr) return false;
    SetAGlobal(kSlotRecompressTypes, reinterpret_cast<intptr_t>(list));
  }
  // Appends the type's 4 bytes in host order. Duplicates are not checked.
  return PtrAndHand(&type, list, sizeof type) == noErr;
}

void loadEngineFileTypes() {
  installDiscoveryAnswers();
  // The engine's resource replaces the whole file-type table.
  withResource(kTypeTableResource, [](std::span<const uint8_t> bytes) { storeTypeTable(readTypeTable(bytes)); });
  withResource(kFilterListResource, [](std::span<const uint8_t> bytes) {
    // The engine's list is the first: the slot starts empty.
    DisposeHandle(slotHandle(kSlotFileFilterList));
    SetAGlobal(kSlotFileFilterList, 0);
    appendFilterEntries(readFilterList(bytes));
  });
  // A fresh override table with a count of 0.
  Handle overrides = NewHandleClear(kEmptyOverrideTableBytes);
  SetAGlobal(kSlotTypeOverrides, reinterpret_cast<intptr_t>(overrides));
  withResource(kOverrideResource, [&](std::span<const uint8_t> bytes) {
    insertOverrides(overrides, readOverrideRecords(bytes));
  });
}

}  // namespace luma::plugins
