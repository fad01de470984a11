// The handler table of slot 2, as the engine's own code reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "lumacore/handlers.h"

namespace luma {

// The registered table (slot 2), null before start-up made one.
Handle handlerTable();
// The entry of the type in the registered table, null when none.
HandlerEntry *findHandler(FourCC type);
// The registered types, newest first.
LUMA_API std::vector<FourCC> handlerTypes();
// True when a handler entry holds this resource module as its loaded module.
bool isHandlerModule(int32_t module);

}  // namespace luma
