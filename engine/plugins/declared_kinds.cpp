/*
 * Returns the kinds a system module declares. With a property list, the result is its single
 * nonzero host 'kind', or nothing when the list cannot be read or has none, and resources are then
 * not consulted. Without one, each resource from 1000 up gives a 32-bit kind, stopping at the
 * first missing, short or zero value, or after 64.
 */
#include "engine/plugins/declared_kinds.hpp"

#include "engine/plugins/property_list.hpp"
#include "engine/runtime/byte_reader.hpp"

namespace luma::plugins {
namespace {

constexpr int16_t kFirstNumber = 1000;
// Enough for any module; stops a module that numbers kinds without end.
constexpr int16_t kMaxDeclaredKinds = 64;

}  // namespace

std::vector<FourCC> kindsOf(std::optional<std::span<const uint8_t>> propertyList, const ResourceLookup &typeResource) {
  if (propertyList) {
    const auto list = PropertyList::of(*propertyList);
    const auto kind = list ? list->value(kVendorHost, kPropertyKind) : std::nullopt;
    if (kind && *kind != 0) return {*kind};
    return {};
  }
  std::vector<FourCC> kinds;
  for (int16_t i = 0; i < kMaxDeclaredKinds; ++i) {
    const auto bytes = typeResource(static_cast<int16_t>(kFirstNumber + i));
    const auto kind = bytes ? ByteReader(*bytes).read<uint32_t>() : std::nullopt;
    if (!kind || *kind == 0) break;
    kinds.push_back(*kind);
  }
  return kinds;
}

}  // namespace luma::plugins
