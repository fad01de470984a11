// A module's type-description overrides ('OVRD') from any bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/plugins/file_type_records.hpp"

// What the readers gave is kept, so that every byte they point at is read.
volatile size_t sink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  size_t characters = 0;
  for (const auto &record : luma::plugins::readOverrideRecords(std::span(data, size))) {
    if (record.name.size() > luma::plugins::kOverrideNameLimit) __builtin_trap();
    for (const char c : record.name) characters += c != 0;
  }
  sink = characters;
  return 0;
}
