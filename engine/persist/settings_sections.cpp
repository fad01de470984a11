// The project settings in the project file: the nine records of a settings
// block, each a section of its own through its descriptor.
#include "engine/persist/project_sections.hpp"
#include "lumacore/project_settings.h"

using namespace luma::persist;

namespace {

struct ReadContext {
  Handle stream;
  FourCC failed;  // the last section whose read failed
};

int32_t readSettingsSection(void *context, const SettingsSection *section, void *record) {
  auto &read = *static_cast<ReadContext *>(context);
  OSErr status = kPackNoSection;
  if (SearchType(read.stream, section->tag)) {
    status = ReadStructBounded(read.stream, section->tag, section->types, section->sizes, record,
                               CheckPackingSize(section->sizes));
  }
  if (status != noErr) read.failed = section->tag;
  return status;
}

}  // namespace

extern "C" {

OSErr WriteGlobalProjectSettings(Handle stream, Handle settings) {
  if (!settings || !*settings || GetHandleSize(settings) < static_cast<int32_t>(sizeof(ProjectSettings))) {
    return paramErr;
  }
  HLock(settings);
  OSErr error = noErr;
  for (int32_t i = 0; i < kSettingsSectionCount && error == noErr; ++i) {
    SettingsSection section{};
    psetGetSettingsSection(i, &section);
    error = WriteStruct(stream, section.tag, section.types, section.names, section.sizes,
                        *settings + section.recordOffset);
  }
  HUnlock(settings);
  return error;
}

OSErr ReadGlobalProjectSettings(Handle stream, Handle settings) {
  ReadContext context{stream, 0};
  const int32_t status = psetReadProjectSettings(settings, readSettingsSection, &context);
  if (status != noErr) sectionFailed(context.failed, static_cast<OSErr>(status));
  return static_cast<OSErr>(status);
}

}  // extern "C"
