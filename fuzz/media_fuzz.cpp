// The media table's readers of outside text and bytes: the frame rate a
// user types, and the file-type table that plug-in modules supply.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/media/file_type_table.hpp"
#include "engine/media/rate_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  if (const auto rate = luma::media::parseTypedRate(text, size > 0 ? text.front() : '.')) {
    if (rate->scale < 1 || rate->samp < 1 || rate->scale > 1000 * rate->samp) __builtin_trap();
  }
  size_t visited = 0;
  luma::media::findTypeEntry(std::span<const char>(text.data(), text.size()), [&](const luma::media::TypeEntry &) {
    ++visited;
    return false;
  });
  if (visited * sizeof(luma::media::TypeEntry) + 2 > size && visited != 0) __builtin_trap();
  return 0;
}
