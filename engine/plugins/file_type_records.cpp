/*
 * Turns a module's resource bytes into entries through ByteReader, whose reads give nullopt rather
 * than run past the end. The filter list stops at a zero type or at the first entry whose two
 * texts are not both terminated. The override reader stops the same way, and reads nothing when
 * even its count is missing. media::typeEntries parses the file-type table.
 */
#include "engine/plugins/file_type_records.hpp"

#include "engine/runtime/byte_reader.hpp"

namespace luma::plugins {

std::vector<TypeEntry> readTypeTable(std::span<const uint8_t> bytes) {
  return media::typeEntries({reinterpret_cast<const char *>(bytes.data()), bytes.size()});
}

std::vector<FilterEntry> readFilterList(std::span<const uint8_t> bytes) {
  std::vector<FilterEntry> entries;
  ByteReader reader(bytes);
  for (;;) {
    const auto type = reader.read<uint32_t>();
    if (!type || *type == 0) break;
    const auto description = reader.zeroTerminated();
    const auto patterns = description ? reader.zeroTerminated() : std::nullopt;
    if (!patterns) break;
    entries.push_back({*type, *description, *patterns});
  }
  return entries;
}

std::vector<OverrideRecord> readOverrideRecords(std::span<const uint8_t> bytes) {
  std::vector<OverrideRecord> records;
  ByteReader reader(bytes);
  const auto count = reader.read<int16_t>();
  for (int16_t i = 0; count && i < *count; ++i) {
    const auto key = reader.read<uint32_t>();
    const auto selector = key ? reader.read<int16_t>() : std::nullopt;
    const auto name = selector ? reader.zeroTerminated() : std::nullopt;
    if (!name) break;
    // A name longer than 19 characters is kept empty rather than cut.
    records.push_back({*key, *selector, name->size() > kOverrideNameLimit ? std::string_view{} : *name});
  }
  return records;
}

}  // namespace luma::plugins
