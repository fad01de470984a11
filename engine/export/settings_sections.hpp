// The nine records of a settings block as descriptors: for each, its tag,
// type string and field names, where each field lies in ProjectSettings and
// how wide it is there and in the packed image. One table serves the
// project file's sections, the size tables and the settings image.
#pragma once

#include <cstdint>
#include <span>

#include "lumacore/project_settings.h"

namespace luma::settings {

// One field of a type string: its code ('L' long, 'C' byte, 'Y' private
// pointer block) and element count ("L[256]" is one field of 256).
struct FieldCode {
  char code = 0;
  int32_t count = 1;
  constexpr int32_t imageBytes() const { return code == 'C' ? count : 4 * count; }
  constexpr int32_t memoryBytes() const {
    return code == 'C' ? count : code == 'Y' ? static_cast<int32_t>(sizeof(Ptr)) : 4 * count;
  }
};

struct SectionLayout {
  SettingsSection section;             // what the project file is given
  std::span<const FieldCode> codes;
  std::span<const int32_t> offsets;    // of each field in the record
};

std::span<const SectionLayout> sectionLayouts();

}  // namespace luma::settings
