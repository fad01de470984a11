// The application's name: the main frame's title, or the product name when
// the frame has none.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/runtime/indexed_string.hpp"
#include "lumacore/handlers.h"
#include "platform/windows.hpp"

namespace {
constexpr size_t kMaxAppName = 40;
}

extern "C" void GetAppName(char *destination) {
  std::string name = platform::windowTitle(GetMainWnd());
  if (name.empty()) name = luma::indexedString(1017, 1);
  name.resize(std::min(name.size(), kMaxAppName));
  std::memcpy(destination, name.c_str(), name.size() + 1);
}
