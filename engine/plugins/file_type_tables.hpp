// The tables that say what a file is, built from the engine's resources and
// every module's at discovery: the file-type table (slot 20), the
// file-filter list (slot 237), the type-description overrides (slot 263:
// a 16-bit count, then 27-byte entries {key, selector, name of at most 19
// characters and a zero byte}) and the recompress types (slot 217: 32-bit
// file types from 'RCMP'). The tables are rewritten clean from what the
// readers of file_type_records.hpp accept, never copied raw.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/plugins/file_type_records.hpp"
#include "lumacore/types.h"

namespace luma::plugins {

// ---- File-type table -------------------------------------------------------

// Replaces the table of slot 20 (made when missing); false without memory.
bool storeTypeTable(std::span<const TypeEntry> entries);
std::vector<TypeEntry> typeTable();
// Orders the table of slot 20 for the menus: entries without a kind flag,
// then movies (0x8), stills (0x10), animations (0x2) and audio (0x4); within
// each group by the type's description, without case (a type without one
// last), except that 'PROJ' entries keep their places.
void orderTypeTable();

// ---- File-filter list -------------------------------------------------------

// Appends the entries to the list of slot 237 (made when missing).
bool appendFilterEntries(std::span<const FilterEntry> entries);
// The list of slot 237; views into its handle, valid until it changes.
std::vector<FilterEntry> filterList();
// The first entry for the type in the list of slot 237.
std::optional<FilterEntry> filterEntryOf(FourCC type);

// ---- Type-description overrides ---------------------------------------------

inline constexpr size_t kOverrideNameBytes = 21;
// Inserts the records in front of the table's entries; false without memory.
bool insertOverrides(Handle table, std::span<const OverrideRecord> records);
// The name stored for a key and selector, nullopt when there is none.
std::optional<std::string_view> overrideName(Handle table, uint32_t key, int16_t selector);

// ---- Recompress types -------------------------------------------------------

bool appendRecompressType(FourCC type);

}  // namespace luma::plugins
