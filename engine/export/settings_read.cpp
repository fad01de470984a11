// Reading a project's settings: the nine sections in their order, with the
// rules that let projects of older versions and without capture
// information load.
#include "engine/export/capture_audio.hpp"
#include "engine/export/settings_block.hpp"
#include "engine/export/settings_sections.hpp"
#include "lumacore/memory.h"

namespace luma::settings {
namespace {

constexpr int32_t kMissingSection = 2;
constexpr int32_t kShortSection = 10;

enum Section { kGeneral, kVideo, kAudio, kDataRate, kKeyFrames, kRendering, kSpecial, kCapture, kCaptureInfo };

int32_t readSection(SettingsSectionReader reader, void *context, ProjectSettings &into, Section which) {
  const SettingsSection &section = sectionLayouts()[which].section;
  return reader(context, &section, reinterpret_cast<uint8_t *>(&into) + section.recordOffset);
}

// A short section of a record that grew in later versions is read as far
// as it goes.
int32_t shortIsWhole(int32_t status) { return status == kShortSection ? 0 : status; }

int32_t readSections(SettingsSectionReader reader, void *context, ProjectSettings &s) {
  int32_t status = shortIsWhole(readSection(reader, context, s, kGeneral));
  if (status == 0) status = readSection(reader, context, s, kVideo);
  if (status == 0) status = shortIsWhole(readSection(reader, context, s, kAudio));
  if (s.audio.previewmintracks <= 0) {
    s.audio.previewmintracks = 3;
    s.audio.previewminfilters = 1;
  }
  for (const Section next : {kDataRate, kKeyFrames, kRendering, kSpecial}) {
    if (status == 0) status = readSection(reader, context, s, next);
  }
  if (status == 0) status = shortIsWhole(readSection(reader, context, s, kCapture));
  psetInvalidateCaptureInfo(&s.captureinfo);
  if (status == 0) {
    status = readSection(reader, context, s, kCaptureInfo);
    if (status == kMissingSection) status = 0;
    if (status == 0) rectifyCaptureAudio(s.capture);
  }
  return status;
}

}  // namespace
}  // namespace luma::settings

// The sections are read into a block of defaults rather than a cleared one:
// a project whose settings are damaged or cut short keeps a usable time
// base and frame size for what was not read, where zeros would be divided
// by.
extern "C" LUMA_API int32_t psetReadProjectSettings(Handle block, SettingsSectionReader reader, void *context) {
  using namespace luma::settings;
  if (recordOf(block) == nullptr || reader == nullptr) return paramErr;
  Handle read = NewHandleClear(static_cast<int32_t>(sizeof(ProjectSettings)));
  if (read == nullptr) return memFullErr;
  psetSetDefaultSettings(read);
  HLock(read);
  const int32_t status = readSections(reader, context, *recordOf(read));
  HUnlock(read);
  const OSErr copied = psetCopyProjectSettings(read, block);
  psetDisposeProjectSettings(read);
  return status != 0 ? status : copied;
}
