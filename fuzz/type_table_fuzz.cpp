// A module's file-type table ('XREF') from any bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/plugins/file_type_records.hpp"

// What the readers gave is kept, so that every byte they point at is read.
volatile uint32_t sink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  uint32_t sum = 0;
  for (const auto &entry : luma::plugins::readTypeTable(std::span(data, size))) sum += entry.fileType + entry.flags;
  sink = sum;
  return 0;
}
