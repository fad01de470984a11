// Our transitions as the program meets them: found by discovery in a
// plug-ins folder and filed into the transition list (slot 389) with their
// interface version.
#include <algorithm>
#include <string>
#include <vector>

#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/property_lists.h"
#include "lumacore/resources.h"
#include "lumacore/transitions.h"
#include "tests/engine/plugins/plugin_host_support.hpp"

namespace {

class OurTransitions : public plugintest::PluginHost {};

TEST_F(OurTransitions, AreFoundByDiscoveryAndFiledAsTransitions) {
  install(CROSS_DISSOLVE_MODULE, "cross_dissolve.scx");
  install(WIPE_MODULE, "wipe.scx");
  AddPlugins();
  const Handle list = reinterpret_cast<Handle>(GetAGlobal(kSlotTransitionList));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(GetHandleSize(list), 4);  // two 16-bit file numbers
  std::vector<std::string> names;
  for (int i = 0; i < 2; ++i) {
    int16_t file = 0;
    std::memcpy(&file, *list + 2 * i, sizeof file);
    EXPECT_EQ(GetFileVersion(file), kTransitionVersion3);
    char name[kPropertyTextBytes] = {};
    GetPiPLName(GetPiPLHandle(OpenScxRFile(file, 1)), name);
    names.push_back(name);
    ReleaseRFile(file);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Cross Dissolve", "Wipe"}));
}

}  // namespace
