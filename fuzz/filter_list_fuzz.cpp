// A module's file-filter list ('XRFF') from any bytes; every text is read
// through.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/plugins/file_type_records.hpp"

// What the readers gave is kept, so that every byte they point at is read.
volatile size_t sink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  size_t characters = 0;
  for (const auto &entry : luma::plugins::readFilterList(std::span(data, size))) {
    for (const char c : entry.description) characters += c != 0;
    for (const char c : entry.patterns) characters += c == ';';
  }
  sink = characters;
  return 0;
}
