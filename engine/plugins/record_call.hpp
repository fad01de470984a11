// Calling a record module's "RecEntry", with the callback record every call
// receives (global slot 352).
#pragma once

#include <cstdint>

#include "lumacore/record_modules.h"

namespace luma::records {

// Built on first use after the slots were set up.
const RecordCallbacks *callbacks();

// The module's entry inside its call scope; kRecordModuleNotLoaded without
// a call when the module cannot be opened or lacks the entry.
int32_t callRecordModule(int16_t fileNumber, int32_t selector, intptr_t privateData, intptr_t parameter);

}  // namespace luma::records
