// Open record-module instances. The instance Handle's data is the record
// below (the 487-byte instance record in its field order, the module's
// private data pointer-sized); its entry in the open-instance list counts
// its users.
#pragma once

#include <cstdint>
#include <optional>

#include "lumacore/handlers.h"
#include "lumacore/record_modules.h"
#include "lumacore/regions.h"

namespace luma::records {

struct RecordInstance {
  FourCC fileType;  // the module's
  FourCC classID;
  int16_t fileNumber;
  intptr_t privateData;  // what the module's open call returned
  LRect display;
  WindowRef window;
  RecordModuleRec module;
  Boolean inSetup;
};

// The data of an instance that is open; nullopt for any other Handle.
std::optional<RecordInstance> openInstance(Handle instance);
// Writes the data back into an open instance.
void storeInstance(Handle instance, const RecordInstance &data);

// The instance already open for the module, with one more user; null when
// none is.
Handle shareInstance(const RecordModuleRec &module);
// Registers a new instance with its first user; false without memory.
bool registerInstance(Handle instance, const RecordModuleRec &module);
// One user fewer; true when that was the last one, and the instance was
// taken out of the list (the caller closes and disposes it).
bool releaseInstance(Handle instance);
void unregisterInstance(Handle instance);

// Shutdown: the module's close for every instance still open, then the
// instances are disposed.
void closeAllInstances();

// The window's client area at (0, 0).
LRect clientArea(WindowRef window);

}  // namespace luma::records
