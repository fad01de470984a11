// The lists of record modules (global slot 324) and of the capture formats
// they offer (353), and the open instances (354).
#pragma once

#include "engine/plugins/slot_table.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/record_modules.h"

namespace luma::records {

inline constexpr SlotTable<RecordModuleRec> kModuleTable(kSlotRecordModules);
// Each format's audio list is a pointer block of the engine's, freed with
// the list.
inline constexpr SlotTable<RecordFormatRec> kFormatTable(kSlotCaptureFormats);

// An open module, shared by its users; the instance Handle holds a
// RecordInstance. 16 bytes, as the list's entries always were.
struct InstanceEntry {
  int32_t users;
  FourCC fileType;  // the module's
  FourCC classID;
  Handle32 instance;
};
static_assert(sizeof(InstanceEntry) == 16 && offsetof(InstanceEntry, instance) == 12, "open instance entries");
inline constexpr SlotTable<InstanceEntry> kInstanceTable(kSlotRecordInstances);

void disposeFormats();

}  // namespace luma::records
