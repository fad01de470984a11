/*
 * Brings up the engine's memory, slots and resource file, builds the handler and importer tables
 * and the plug-ins folder path that discovery reads, and swaps discovery's preference reads and
 * writes for stubs. Each test gets its own temporary root holding the plug-ins folder, the
 * modules' script and their call log, which the modules find through two environment variables.
 * TearDown undoes set-up in reverse order and restores the saved seams.
 */
#include "plugin_host_support.hpp"

#include <unistd.h>

#include <cstring>
#include <fstream>

#include "engine/plugins/discovery.hpp"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/resources.h"

namespace plugintest {
namespace {

namespace fs = std::filesystem;

// Preference reads always miss and writes are discarded, so no test sees items stored by another.
bool noItem(FourCC, int16_t, void *, int32_t) { return false; }
void dropItem(FourCC, int16_t, const void *, int32_t) {}

}  // namespace

int32_t startEngine() {
  InitMemoryMgr();
  SetupGlobals();
  SetAGlobal(kSlotOpenFileBudget, 100);
  const int32_t engine = InitResMgr(LUMACORE_LIBRARY);
  SetAGlobal(kSlotEngineResFile, engine);
  return engine;
}

// The tables are handles kept in slots as integers; the folder path goes into a zeroed block of
// kFSSpecPathBytes, which leaves it terminated only when shorter than the block.
void makePluginTables(const fs::path &folder) {
  InitFileQueue();
  SetAGlobal(kSlotHandlerTable, reinterpret_cast<intptr_t>(NewHandleClear(kHandlerTableHeader)));
  SetAGlobal(kSlotImporterTable, reinterpret_cast<intptr_t>(NewHandleClear(kHandlerTableHeader)));
  luma::plugins::loadEngineFileTypes();
  const std::string path = folder.string();
  Ptr block = NewPtrClear(kFSSpecPathBytes);
  std::memcpy(block, path.data(), path.size());
  SetAGlobal(kSlotPluginsFolderPath, reinterpret_cast<intptr_t>(block));
}

// Each slot is zeroed after its disposal so nothing later reads a freed handle.
void releasePluginTables() {
  CloseUp(0);
  KillFileQueue();
  luma::plugins::releasePluginLists();
  for (const int32_t slot : {kSlotHandlerTable, kSlotImporterTable}) {
    DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(slot)));
    SetAGlobal(slot, 0);
  }
  DisposePtr(reinterpret_cast<Ptr>(GetAGlobal(kSlotPluginsFolderPath)));
  SetAGlobal(kSlotPluginsFolderPath, 0);
}

void PluginHost::SetUp() {
  // Process id and test name make the root unique per test; remove_all clears anything left from
  // an earlier run.
  root = fs::temp_directory_path() / ("scendra-plugins-" + std::to_string(getpid()) + "-" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(root);
  fs::create_directories(root / "plug-ins");
  setenv("SCENDRA_MODULE_SCRIPT", (root / "script.txt").c_str(), 1);
  setenv("SCENDRA_MODULE_LOG", (root / "calls.log").c_str(), 1);
  // An empty script exists before any module can read it.
  script({});
  engine_ = startEngine();
  // A failed ASSERT returns from SetUp before the tables are made.
  ASSERT_NE(engine_, -1);
  makePluginTables(root / "plug-ins");
  InitClipQueue();
  luma::plugins::DiscoverySeams quiet{};
  quiet.readItem = noItem;
  quiet.writeItem = dropItem;
  discoverySaved_ = luma::plugins::setDiscoverySeams(quiet);
}

void PluginHost::TearDown() {
  // The walk restarts from -1 after each cancel, since cancelling changes the table being walked.
  for (int32_t id = -1; GetNextUsedClipID(&id, nullptr); id = -1) ClipCancel(id);
  DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(kSlotClipTable)));
  SetAGlobal(kSlotClipTable, 0);
  releasePluginTables();
  luma::plugins::setDiscoverySeams(discoverySaved_);
  CloseResFile(engine_);
  fs::remove_all(root);
}

void PluginHost::script(const std::vector<std::string> &lines) {
  std::ofstream out(root / "script.txt", std::ios::trunc);
  for (const std::string &line : lines) out << line << '\n';
}

std::vector<std::string> PluginHost::takeLog() {
  std::vector<std::string> lines;
  {
    // The stream closes at the brace before the file is removed, so the next take sees only calls
    // logged after this one.
    std::ifstream in(root / "calls.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  fs::remove(root / "calls.log");
  return lines;
}

void PluginHost::install(const fs::path &module, const std::string &name) {
  fs::copy_file(module, root / "plug-ins" / name, fs::copy_options::overwrite_existing);
}

}  // namespace plugintest
