#include "engine/plugins/plugin_call.hpp"

#include <cfenv>

#include "engine/plugins/handler_table.hpp"
#include "lumacore/globals.h"
#include "lumacore/resources.h"

namespace luma {

PluginCall::PluginCall(int16_t fileNumber, int32_t resourceFile)
    : previousModule_(CurResFile()), previousFile_(SetAGlobal(kSlotPluginFileNumber, fileNumber)) {
  if (resourceFile != 0) UseResFile(resourceFile);
}

PluginCall::~PluginCall() {
  SetAGlobal(kSlotPluginFileNumber, previousFile_);
  // A module that is not a handler's may have been closed by the call; the
  // engine's own resources are always there.
  UseResFile(isHandlerModule(previousModule_) ? previousModule_
                                              : static_cast<int32_t>(GetAGlobal(kSlotEngineResFile)));
  std::fesetenv(FE_DFL_ENV);
}

}  // namespace luma
