// The match table of global slot 361: plug-in files by the match names of
// their property lists, so that a project can find a plug-in by name.
#include <cstring>
#include <span>
#include <string>

#include "engine/media/media_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"

namespace {

constexpr FourCC kCompositingFilterType = 0x65464B54;  // 'eFKT'
constexpr size_t kNameBytes = 32;

#pragma pack(push, 1)
struct MatchEntry {
  int16_t fileID;
  char name[kNameBytes];
};
#pragma pack(pop)
static_assert(sizeof(MatchEntry) == 34, "match entries are 34 bytes");

// The entries a table handle really holds.
std::span<MatchEntry> entriesOf(Handle table) {
  if (table == nullptr || *table == nullptr) return {};
  return {reinterpret_cast<MatchEntry *>(*table), GetHandleSize(table) / sizeof(MatchEntry)};
}

Handle slotTable() { return reinterpret_cast<Handle>(GetAGlobal(kSlotPluginMatchTable)); }

bool startsWith(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

// The property-list name of a plug-in file, or its display text.
std::string rawName(int16_t fileID) {
  char name[kFSSpecPathBytes] = {};
  const auto matchName = luma::media::mediaSeams().pluginMatchName;
  if (matchName == nullptr || !matchName(fileID, name)) GetFileText(fileID, name);
  return std::string(name, strnlen(name, kNameBytes - 1));
}

// Filters of the compositing product are filed under "KORMLX ", the
// program's own under "KORM ".
std::string normalised(std::string name, FourCC fileType) {
  if (fileType == kCompositingFilterType) {
    if (startsWith(name, "KORM ")) name = "KORMLX " + name.substr(5);
  } else if (startsWith(name, "KORMSC ")) {
    name = "KORM " + name.substr(7);
  }
  return name.substr(0, kNameBytes - 1);
}

// Of two plug-ins under one match name, the one whose own name begins
// "KORMSC ", then the one not marked obsolete; the older entry on a tie.
bool newerIsPreferred(const std::string &older, const std::string &newer) {
  const bool olderOwn = startsWith(older, "KORMSC "), newerOwn = startsWith(newer, "KORMSC ");
  if (olderOwn != newerOwn) return newerOwn;
  const bool olderObsolete = older.find("obsolete") != std::string::npos;
  const bool newerObsolete = newer.find("obsolete") != std::string::npos;
  return olderObsolete && !newerObsolete;
}

void storeName(MatchEntry &entry, const std::string &name) {
  std::memset(entry.name, 0, sizeof entry.name);
  std::memcpy(entry.name, name.data(), std::min(name.size(), kNameBytes - 1));
}

}  // namespace

extern "C" {

void AddToMatchTable(int16_t fileID, Handle table) {
  if (table == nullptr) {
    table = slotTable();
    if (table == nullptr) {
      table = NewHandle(0);
      if (table == nullptr) return;
      SetAGlobal(kSlotPluginMatchTable, reinterpret_cast<intptr_t>(table));
    }
  }
  const std::string raw = rawName(fileID);
  const std::string name = normalised(raw, GetFileTypeID(fileID));
  for (MatchEntry &entry : entriesOf(table)) {
    if (scCompareString(entry.name, name.c_str()) != 0) continue;
    if (newerIsPreferred(rawName(entry.fileID), raw)) {
      entry.fileID = fileID;
      storeName(entry, name);
    }
    CloseUp(0);
    return;
  }
  MatchEntry added{};
  added.fileID = fileID;
  storeName(added, name);
  PtrAndHand(&added, table, sizeof added);
  CloseUp(0);
}

int16_t MatchName(const char *name) {
  if (name == nullptr) return 0;
  for (const MatchEntry &entry : entriesOf(slotTable())) {
    if (scCompareString(std::string(entry.name, strnlen(entry.name, kNameBytes)).c_str(), name) == 0) {
      return entry.fileID;
    }
  }
  return 0;
}

int16_t MatchFileID(int16_t fileID, char *out) {
  if (out == nullptr) return 0;
  out[0] = '\0';
  for (const MatchEntry &entry : entriesOf(slotTable())) {
    if (entry.fileID != fileID) continue;
    const size_t length = strnlen(entry.name, kNameBytes - 1);
    std::memcpy(out, entry.name, length);
    out[length] = '\0';
    return static_cast<int16_t>(length + 1);
  }
  return 0;
}

}  // extern "C"
