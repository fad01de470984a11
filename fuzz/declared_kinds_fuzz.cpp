// The kinds of a module from any bytes: the first byte chooses between a
// property list (the rest of the input) and 'TYPE' resources (the rest cut
// into resources, each a length byte and its data).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/plugins/declared_kinds.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const std::span rest(data + 1, size - 1);
  if (data[0] & 1) {
    (void)luma::plugins::kindsOf(rest, [](int16_t) { return std::nullopt; });
    return 0;
  }
  std::vector<std::span<const uint8_t>> resources;
  for (size_t at = 0; at < rest.size();) {
    const size_t length = std::min<size_t>(rest[at], rest.size() - at - 1);
    resources.push_back(rest.subspan(at + 1, length));
    at += 1 + length;
  }
  (void)luma::plugins::kindsOf(std::nullopt, [&](int16_t number) -> std::optional<std::span<const uint8_t>> {
    const size_t index = static_cast<size_t>(number - 1000);
    if (index >= resources.size()) return std::nullopt;
    return resources[index];
  });
  return 0;
}
