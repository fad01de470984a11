// The resource formats that say what a file is, as modules carry them:
// - 'XREF', the file-type table: a 16-bit count less one, 14-byte entries
//   {file type, handler or importer key, draw type, flags}, a 32-bit zero;
// - 'XRFF', the file-filter list: entries of {file type, zero-terminated
//   description, zero-terminated pattern list such as "*.svp;*.slb"}, ended
//   by a zero type;
// - 'OVRD', type-description overrides: a 16-bit count, then records of
//   {key, selector, zero-terminated name}.
// These are outside bytes: each reader stops at the first entry that does
// not fit and never reads past the bytes it is given.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/media/file_type_table.hpp"
#include "lumacore/types.h"

namespace luma::plugins {

using media::TypeEntry;

std::vector<TypeEntry> readTypeTable(std::span<const uint8_t> bytes);

// One file-filter entry; the texts point into the bytes read.
struct FilterEntry {
  FourCC type = 0;
  std::string_view description;
  std::string_view patterns;
};
std::vector<FilterEntry> readFilterList(std::span<const uint8_t> bytes);

inline constexpr size_t kOverrideNameLimit = 19;  // longer names are stored empty
struct OverrideRecord {
  uint32_t key = 0;
  int16_t selector = 0;  // 0: key is a file type; 1: a flag bit of the file-type table
  std::string_view name;
};
std::vector<OverrideRecord> readOverrideRecords(std::span<const uint8_t> bytes);

}  // namespace luma::plugins
