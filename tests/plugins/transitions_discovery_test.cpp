// Our transitions as the program meets them: found by discovery in a
// plug-ins folder and filed into the transition list (slot 389) with their
// interface version.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include <cstring>
#include <filesystem>

#include "engine/plugins/discovery.hpp"
#include "engine/plugins/discovery_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/property_lists.h"
#include "lumacore/resources.h"
#include "lumacore/transitions.h"

namespace {

namespace fs = std::filesystem;

bool noItem(FourCC, int16_t, void *, int32_t) { return false; }
void dropItem(FourCC, int16_t, const void *, int32_t) {}

TEST(OurTransitions, AreFoundByDiscoveryAndFiledAsTransitions) {
  const fs::path root = fs::temp_directory_path() / ("scendra-transition-discovery-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "plug-ins");
  fs::create_symlink(CROSS_DISSOLVE_MODULE, root / "plug-ins" / "cross_dissolve.scx");
  fs::create_symlink(WIPE_MODULE, root / "plug-ins" / "wipe.scx");
  InitMemoryMgr();
  SetupGlobals();
  SetAGlobal(kSlotOpenFileBudget, 100);
  const int32_t engine = InitResMgr(LUMACORE_LIBRARY);
  ASSERT_NE(engine, -1);
  SetAGlobal(kSlotEngineResFile, engine);
  InitFileQueue();
  SetAGlobal(kSlotHandlerTable, reinterpret_cast<intptr_t>(NewHandleClear(kHandlerTableHeader)));
  luma::plugins::loadEngineFileTypes();
  const std::string folder = (root / "plug-ins").string();
  Ptr path = NewPtrClear(kFSSpecPathBytes);
  std::memcpy(path, folder.data(), folder.size());
  SetAGlobal(kSlotPluginsFolderPath, reinterpret_cast<intptr_t>(path));
  luma::plugins::DiscoverySeams quiet{};
  quiet.readItem = noItem;
  quiet.writeItem = dropItem;
  const luma::plugins::DiscoverySeams saved = luma::plugins::setDiscoverySeams(quiet);

  AddPlugins();
  const Handle list = reinterpret_cast<Handle>(GetAGlobal(kSlotTransitionList));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(GetHandleSize(list), 4);  // two 16-bit file numbers
  std::vector<std::string> names;
  for (int i = 0; i < 2; ++i) {
    int16_t file = 0;
    std::memcpy(&file, *list + 2 * i, sizeof file);
    EXPECT_EQ(GetFileVersion(file), kTransitionVersion3);
    const int32_t module = OpenScxRFile(file, 1);
    char name[kPropertyTextBytes] = {};
    GetPiPLName(GetPiPLHandle(module), name);
    names.push_back(name);
    ReleaseRFile(file);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Cross Dissolve", "Wipe"}));

  luma::plugins::setDiscoverySeams(saved);
  luma::plugins::releasePluginLists();
  CloseUp(0);
  KillFileQueue();
  DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)));
  SetAGlobal(kSlotHandlerTable, 0);
  DisposePtr(path);
  SetAGlobal(kSlotPluginsFolderPath, 0);
  CloseResFile(engine);
  fs::remove_all(root);
}

}  // namespace
