/*
 * Stores preference items in a map keyed by type and number. The map is a function-local static,
 * built on first use and kept until forgetPreferenceItems clears it. A write replaces the item's
 * bytes.
 */
#include "bench/support/preference_items.hpp"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace bench_support {
namespace {

std::map<std::pair<FourCC, int16_t>, std::vector<uint8_t>> &items() {
  static std::map<std::pair<FourCC, int16_t>, std::vector<uint8_t>> kept;
  return kept;
}

}  // namespace

bool readPreferenceItem(FourCC type, int16_t number, void *data, int32_t length) {
  const auto found = items().find({type, number});
  // A read fails when the item is missing, and also when the caller's length differs from the
  // stored size in either direction.
  if (found == items().end() || found->second.size() != static_cast<size_t>(length)) return false;
  std::memcpy(data, found->second.data(), found->second.size());
  return true;
}

void writePreferenceItem(FourCC type, int16_t number, const void *data, int32_t length) {
  const auto *bytes = static_cast<const uint8_t *>(data);
  items()[{type, number}] = std::vector<uint8_t>(bytes, bytes + length);
}

void forgetPreferenceItems() { items().clear(); }

}  // namespace bench_support
