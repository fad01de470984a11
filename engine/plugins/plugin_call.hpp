// The scope of one handler entry call: the handler's module is the current
// resource module and slot 333 names its file while the entry runs; both
// are put back afterwards and the floating-point environment is reset,
// whatever the handler did to it.
#pragma once

#include <cstdint>

namespace luma {

class PluginCall {
 public:
  // resourceFile 0 (a built-in handler) leaves the current module as it is.
  PluginCall(int16_t fileNumber, int32_t resourceFile);
  ~PluginCall();
  PluginCall(const PluginCall &) = delete;
  PluginCall &operator=(const PluginCall &) = delete;

 private:
  int32_t previousModule_;
  intptr_t previousFile_;
};

}  // namespace luma
