// The tables that say what a file is, built from the engine's resources and
// every module's at discovery:
// - the file-type table (slot 20, the 'XREF' format): a 16-bit count less
//   one, 14-byte entries {file type, handler or importer key, draw type,
//   flags}, a 32-bit zero;
// - the file-filter list (slot 237, the 'XRFF' format): entries of {file
//   type, zero-terminated description, zero-terminated pattern list such as
//   "*.svp;*.slb"}, ended by a zero type;
// - the type-description overrides (slot 263): a 16-bit count, then 27-byte
//   entries {key, selector, name of at most 19 characters and a zero byte},
//   filled from 'OVRD' resources (a 16-bit count, then records of key,
//   selector and a zero-terminated name);
// - the recompress types (slot 217): 32-bit file types from 'RCMP'.
// Module resources are outside bytes: every reader stops at the first entry
// that does not fit, and the tables are rewritten clean, never copied raw.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/media/file_type_table.hpp"
#include "lumacore/types.h"

namespace luma::plugins {

using media::TypeEntry;

// ---- File-type table -------------------------------------------------------

// The entries of an 'XREF' resource or of the table.
std::vector<TypeEntry> readTypeTable(std::span<const uint8_t> bytes);
// Replaces the table of slot 20 (made when missing); false without memory.
bool storeTypeTable(std::span<const TypeEntry> entries);
std::vector<TypeEntry> typeTable();
// Orders the table of slot 20 for the menus: entries without a kind flag,
// then movies (0x8), stills (0x10), animations (0x2) and audio (0x4); within
// each group by the type's description, without case (a type without one
// last), except that 'PROJ' entries keep their places.
void orderTypeTable();

// ---- File-filter list -------------------------------------------------------

// One entry; the texts point into the bytes read.
struct FilterEntry {
  FourCC type = 0;
  std::string_view description;
  std::string_view patterns;
};
std::vector<FilterEntry> readFilterList(std::span<const uint8_t> bytes);
// Appends the entries to the list of slot 237 (made when missing).
bool appendFilterEntries(std::span<const FilterEntry> entries);
// The list of slot 237; views into its handle, valid until it changes.
std::vector<FilterEntry> filterList();
// The first entry for the type in the list of slot 237.
std::optional<FilterEntry> filterEntryOf(FourCC type);

// ---- Type-description overrides ---------------------------------------------

inline constexpr size_t kOverrideNameBytes = 21;
inline constexpr size_t kOverrideNameLimit = 19;  // longer names are stored empty
struct OverrideRecord {
  uint32_t key = 0;
  int16_t selector = 0;  // 0: key is a file type; 1: a flag bit of the file-type table
  std::string_view name;
};
std::vector<OverrideRecord> readOverrideRecords(std::span<const uint8_t> bytes);
// Inserts the records in front of the table's entries; false without memory.
bool insertOverrides(Handle table, std::span<const OverrideRecord> records);
// The name stored for a key and selector, nullopt when there is none.
std::optional<std::string_view> overrideName(Handle table, uint32_t key, int16_t selector);

// ---- Recompress types -------------------------------------------------------

bool appendRecompressType(FourCC type);

}  // namespace luma::plugins
