// The kinds a system module declares: the 'kind' of its property list, or,
// without a property list, one 'TYPE' resource per kind from number 1000
// up, each a 32-bit kind, until one is missing, too short or 0.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "lumacore/types.h"

namespace luma::plugins {

using ResourceLookup = std::function<std::optional<std::span<const uint8_t>>(int16_t number)>;

std::vector<FourCC> kindsOf(std::optional<std::span<const uint8_t>> propertyList, const ResourceLookup &typeResource);

}  // namespace luma::plugins
