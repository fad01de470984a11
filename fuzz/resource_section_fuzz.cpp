// Module files and resource sections from outside: any bytes are read as an
// ELF image (its resource section parsed when there is one) and as a section
// on their own. An accepted section answers every lookup from its own bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "engine/runtime/elf_section.hpp"
#include "engine/runtime/resource_format.hpp"
#include "engine/runtime/resource_section.hpp"

namespace {

namespace res = luma::resources;

// Keeps the sums, so that the reads are not optimised away.
volatile unsigned sink = 0;

void require(bool condition) {
  if (!condition) std::abort();
}

// Touches every byte a lookup hands out, so that AddressSanitizer sees a
// view that reaches past the section.
unsigned sum(std::span<const uint8_t> bytes) {
  unsigned total = 0;
  for (const uint8_t byte : bytes) total += byte;
  return total;
}

unsigned walk(const std::vector<res::MenuItem> &items, int depth) {
  require(items.empty() || depth <= res::kMaxMenuDepth);
  unsigned total = 0;
  for (const res::MenuItem &item : items) {
    total += sum({reinterpret_cast<const uint8_t *>(item.text.data()), item.text.size()});
    require(item.popup || item.items.empty());
    total += walk(item.items, depth + 1);
  }
  return total;
}

void exercise(const res::Loaded<res::ResourceSection> &loaded) {
  const auto *section = std::get_if<res::ResourceSection>(&loaded);
  if (section == nullptr) {
    require(std::get<res::LoadFailure>(loaded).error == res::LoadError::Damaged);
    return;
  }
  unsigned total = 0;
  for (const std::string_view type : {"STR#", "str#", "TEST", "_3DFX", "PiPL", "vers", "PAT"}) {
    for (const int16_t number : section->numbers(type)) {
      const auto stored = section->resource(type, number);
      require(stored && stored->size() >= res::kStoredHeaderSize);
      total += sum(*stored);
    }
  }
  for (uint32_t id = 0; id < 1024; ++id) {
    if (const auto text = section->string(static_cast<uint16_t>(id))) {
      total += sum({reinterpret_cast<const uint8_t *>(text->data()), text->size()});
    }
    if (const auto menu = section->menu(static_cast<uint16_t>(id))) total += walk(*menu, 1);
    if (const auto keys = section->accelerators(static_cast<uint16_t>(id)))
      total += static_cast<unsigned>(keys->size());
  }
  sink = total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  auto found = res::readElfSection(input, res::kSectionName);
  if (auto *bytes = std::get_if<res::SectionBytes>(&found); bytes != nullptr && bytes->has_value()) {
    exercise(res::ResourceSection::parse(std::move(**bytes)));
  } else if (bytes == nullptr) {
    require(std::get<res::LoadFailure>(found).error == res::LoadError::Damaged);
  }
  exercise(res::ResourceSection::parse({input.begin(), input.end()}));
  return 0;
}
