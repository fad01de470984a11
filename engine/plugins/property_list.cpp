/*
 * Parses property lists lazily. of reads only the 8-byte header and keeps the remaining bytes
 * together with the count. find walks the properties from the start on every call, reading each
 * 16-byte header and its data, then skipping padding to the next 4-byte boundary. text and value
 * are a find followed by a length-prefixed read or a 4-byte read of the data.
 */
#include "engine/plugins/property_list.hpp"

#include "engine/runtime/byte_reader.hpp"

namespace luma::plugins {

std::optional<PropertyList> PropertyList::of(std::span<const uint8_t> bytes) {
  ByteReader reader(bytes);
  const auto version = reader.read<uint32_t>();
  const auto count = reader.read<uint32_t>();
  // A count of 0 is accepted; find then returns nullopt at once.
  if (!version || !count) return std::nullopt;
  return PropertyList(bytes.subspan(reader.position()), *count);
}

std::optional<std::span<const uint8_t>> PropertyList::find(FourCC vendor, FourCC key, int32_t number) const {
  ByteReader reader(properties_);
  for (uint32_t i = 0; i < count_; ++i) {
    const auto propertyVendor = reader.read<uint32_t>();
    const auto propertyKey = reader.read<uint32_t>();
    const auto propertyNumber = reader.read<int32_t>();
    const auto length = reader.read<uint32_t>();
    if (!length) return std::nullopt;
    const auto data = reader.bytes(*length);
    if (!data) return std::nullopt;
    if (*propertyVendor == vendor && *propertyKey == key && *propertyNumber == number) return data;
    // The last property's padding may be missing; nothing follows it then.
    if (!reader.skip((4 - *length % 4) % 4)) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string_view> PropertyList::text(FourCC vendor, FourCC key) const {
  const auto data = find(vendor, key);
  if (!data) return std::nullopt;
  return ByteReader(*data).lengthPrefixed();
}

std::optional<uint32_t> PropertyList::value(FourCC vendor, FourCC key) const {
  const auto data = find(vendor, key);
  // Data of 3 or 8 bytes gives nullopt rather than a partial or truncated value.
  if (!data || data->size() != sizeof(uint32_t)) return std::nullopt;
  return ByteReader(*data).read<uint32_t>();
}

}  // namespace luma::plugins
