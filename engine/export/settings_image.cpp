// The settings image: the records packed at their 32-bit offsets, as the
// preferences file keeps a block. Fields are copied by their descriptors;
// pointer fields are written as 0 and read as nothing, because an address
// means nothing to the next process (the private blocks are stored apart).
#include <bit>
#include <cstring>

#include "engine/export/settings_block.hpp"
#include "engine/export/settings_sections.hpp"

static_assert(std::endian::native == std::endian::little, "the image is little-endian memory");

namespace luma::settings {
namespace {

// The export run area: the time base, the output file and the caller's
// two values are kept (the output file is the default name of the next
// export); the clip and the timeline are references of this process.
constexpr int32_t kImageTimeBase = kSettingsImageExportRun + 8;
constexpr int32_t kImageCallerValues = kSettingsImageOutput + static_cast<int32_t>(sizeof(FSSpec));
static_assert(kImageTimeBase == 1403 && kImageCallerValues == 1683 && kImageCallerValues + 8 == 1691);

// Calls copy(field in the record, field in the image, packed width) for
// every field that is not a pointer.
template <typename Image, typename Copy>
void walkRecords(uint8_t *record, Image *image, Copy copy) {
  for (const SectionLayout &layout : sectionLayouts()) {
    uint8_t *base = record + layout.section.recordOffset;
    int32_t at = layout.section.imageOffset;
    for (size_t k = 0; k < layout.codes.size(); ++k) {
      const FieldCode &code = layout.codes[k];
      if (code.code != 'Y') copy(base + layout.offsets[k], image + at, code.imageBytes());
      at += code.imageBytes();
    }
  }
}

}  // namespace
}  // namespace luma::settings

extern "C" {

LUMA_API OSErr psetPackSettingsImage(Handle block, void *image) {
  using namespace luma::settings;
  ProjectSettings *settings = recordOf(block);
  if (settings == nullptr || image == nullptr) return paramErr;
  auto *out = static_cast<uint8_t *>(image);
  std::memset(out, 0, kSettingsImageBytes);
  walkRecords(reinterpret_cast<uint8_t *>(settings), out,
              [](const uint8_t *field, uint8_t *packed, int32_t bytes) { std::memcpy(packed, field, bytes); });
  const SettingsExportRun &run = settings->exportrun;
  std::memcpy(out + kImageTimeBase, &run.timeBase, sizeof run.timeBase);
  std::memcpy(out + kSettingsImageOutput, &run.output, sizeof run.output);
  std::memcpy(out + kImageCallerValues, &run.callerValue1, 4);
  std::memcpy(out + kImageCallerValues + 4, &run.callerValue2, 4);
  return noErr;
}

LUMA_API OSErr psetUnpackSettingsImage(const void *image, Handle block) {
  using namespace luma::settings;
  ProjectSettings *settings = recordOf(block);
  if (settings == nullptr || image == nullptr) return paramErr;
  disposePrivateBlocks(*settings);
  *settings = ProjectSettings{};
  const auto *in = static_cast<const uint8_t *>(image);
  walkRecords(reinterpret_cast<uint8_t *>(settings), in,
              [](uint8_t *field, const uint8_t *packed, int32_t bytes) { std::memcpy(field, packed, bytes); });
  SettingsExportRun &run = settings->exportrun;
  std::memcpy(&run.timeBase, in + kImageTimeBase, sizeof run.timeBase);
  std::memcpy(&run.output, in + kSettingsImageOutput, sizeof run.output);
  run.output.name[sizeof run.output.name - 1] = '\0';  // a path read from a file ends within its field
  std::memcpy(&run.callerValue1, in + kImageCallerValues, 4);
  std::memcpy(&run.callerValue2, in + kImageCallerValues + 4, 4);
  return noErr;
}

}  // extern "C"
