// A plug-in's property list ('PiPL' resource): a 32-bit version, a 32-bit
// property count, then properties of {vendor, key, number, data length,
// data padded to 4 bytes}, all little-endian. The list comes from a module
// file, so every count and length is checked against the bytes held: a
// property that claims more bytes than follow ends the list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "lumacore/types.h"

namespace luma::plugins {

inline constexpr FourCC kVendorHost = LUMA_FOURCC('Z', 'Q', 'I', 'M');
inline constexpr FourCC kVendorProgram = LUMA_FOURCC('S', 'c', 'M', 'r');

// Keys of the host vendor.
inline constexpr FourCC kPropertyKind = LUMA_FOURCC('k', 'i', 'n', 'd');
inline constexpr FourCC kPropertyName = LUMA_FOURCC('n', 'a', 'm', 'e');
inline constexpr FourCC kPropertyCategory = LUMA_FOURCC('c', 'a', 't', 'g');
inline constexpr FourCC kPropertyMatchName = LUMA_FOURCC('e', 'M', 'N', 'A');
inline constexpr FourCC kPropertyInterfaceVersion = LUMA_FOURCC('e', 'S', 'V', 'R');
inline constexpr FourCC kPropertyEditorVersion = LUMA_FOURCC('v', 'e', 'r', 's');
inline constexpr FourCC kPropertyEntryPoint = LUMA_FOURCC('w', 'x', '8', '6');
inline constexpr FourCC kPropertyFilterInfo = LUMA_FOURCC('a', 'F', 'L', 'T');
inline constexpr FourCC kPropertyParameter = LUMA_FOURCC('a', 'P', 'A', 'R');
inline constexpr FourCC kPropertyEditorBlock = LUMA_FOURCC('n', 'u', 'c', 'h');
// Keys of the program vendor.
inline constexpr FourCC kPropertyDescription = LUMA_FOURCC('T', 'E', 'X', 'T');
inline constexpr FourCC kPropertyOptions = LUMA_FOURCC('p', 'O', 'P', 'T');
inline constexpr FourCC kPropertyWip = LUMA_FOURCC('p', 'W', 'I', 'P');

class PropertyList {
 public:
  // The list held by the bytes; nullopt when they cannot hold its header.
  static std::optional<PropertyList> of(std::span<const uint8_t> bytes);

  // The data of the first property with the vendor, key and number, in
  // list order.
  std::optional<std::span<const uint8_t>> find(FourCC vendor, FourCC key, int32_t number = 0) const;

  // A property holding a length-prefixed text (names, categories,
  // descriptions); nullopt when absent or when the length runs past the
  // property.
  std::optional<std::string_view> text(FourCC vendor, FourCC key) const;
  // A property holding a 32-bit value; nullopt unless its length is 4.
  std::optional<uint32_t> value(FourCC vendor, FourCC key) const;

 private:
  explicit PropertyList(std::span<const uint8_t> properties, uint32_t count)
      : properties_(properties), count_(count) {}

  std::span<const uint8_t> properties_;
  uint32_t count_ = 0;
};

}  // namespace luma::plugins
