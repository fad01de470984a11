// Multiple-selection lists from the file dialog: any bytes as a list bounded
// by its buffer, in the single-byte or a double-byte script. Every path
// taken must fit its buffer, and every list and path must split into parts
// that cover it exactly.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/runtime/file_seams.hpp"
#include "engine/runtime/path_selection.hpp"
#include "engine/runtime/path_split.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool isLead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

void checkSplit(std::string_view path) {
  const luma::files::PathParts parts = luma::files::splitPath(path);
  require(parts.drive.data() == path.data());
  require(parts.directory.data() == parts.drive.data() + parts.drive.size());
  require(parts.base.data() == parts.directory.data() + parts.directory.size());
  require(parts.extension.data() == parts.base.data() + parts.base.size());
  require(parts.drive.size() + parts.directory.size() + parts.fileName().size() == path.size());
  require(parts.extension.empty() || parts.extension[0] == '.');
  require(luma::files::folderLength(parts) <= path.size());
  for (size_t at = 0; at <= path.size(); ++at) require(luma::files::characterStart(path, at) <= at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider input(data, size);
  luma::files::setLeadBytePredicate(input.ConsumeBool() ? &isLead : nullptr);
  // Buffers of their exact size, so that AddressSanitizer sees any overrun.
  std::vector<char> out(input.ConsumeIntegralInRange<size_t>(0, 300));
  std::vector<char> list = input.ConsumeRemainingBytes<char>();
  checkSplit(std::string_view(list.data(), static_cast<size_t>(std::find(list.begin(), list.end(), '\0') - list.begin())));

  for (size_t taken = 0;; ++taken) {
    const std::vector<char> before = list;
    if (!luma::files::takeFirstSelection(list, out)) {
      require(list == before);
      require(out.empty() || out[0] == '\0');
      break;
    }
    require(taken < before.size());
    const void *zero = std::memchr(out.data(), '\0', out.size());
    require(zero != nullptr);
    checkSplit(std::string_view(out.data(), static_cast<const char *>(zero) - out.data()));
  }
  return 0;
}
