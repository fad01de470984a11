/*
 * Sets up and tears down the engine that the PluginEngine header describes. The constructor builds
 * a temporary tree named after the process id, with a plug-ins folder of symbolic links to the
 * given plug-ins and an empty media folder. It then starts the engine's parts in a fixed order,
 * points the discovery seams' item calls at the in-memory preference items, and runs plug-in
 * discovery last. The destructor closes every open file and stops the parts largely in reverse
 * order, then deletes the tree.
 */
#include "bench/support/plugin_engine.hpp"

#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "bench/support/preference_items.hpp"
#include "engine/audio/audio_tables.hpp"
#include "engine/plugins/discovery.hpp"
#include "engine/plugins/discovery_seams.hpp"
#include "lumacore/clips.h"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/ppix.h"
#include "lumacore/resources.h"
#include "lumacore/worker_threads.h"

namespace bench_support {
namespace {

namespace fs = std::filesystem;

// The number of files stored in the open-file budget slot.
constexpr int32_t kOpenFiles = 100;

// The slot holds the new, cleared handle of kHandlerTableHeader bytes as an intptr_t.
void newTable(int32_t slot) { SetAGlobal(slot, reinterpret_cast<intptr_t>(NewHandleClear(kHandlerTableHeader))); }

// Zeroing the slot after disposal leaves no dangling handle for a later reader of the slot.
void disposeSlotHandle(int32_t slot) {
  DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(slot)));
  SetAGlobal(slot, 0);
}

}  // namespace

PluginEngine::PluginEngine(const std::vector<fs::path> &plugins, uint32_t frameMemory) {
  root_ = fs::temp_directory_path() / ("scendra-bench-" + std::to_string(getpid()));
  media_ = root_ / "media";
  // Clears any tree left under the same name, so the folder creations and symlinks start from
  // nothing.
  fs::remove_all(root_);
  fs::create_directories(root_ / "plug-ins");
  fs::create_directories(media_);
  // create_symlink throws if the link already exists, so two plug-ins with the same file name stop
  // the constructor.
  for (const fs::path &plugin : plugins) fs::create_symlink(plugin, root_ / "plug-ins" / plugin.filename());
  InitMemoryMgr();
  SetupGlobals();
  SetAGlobal(kSlotOpenFileBudget, kOpenFiles);
  engine_ = InitResMgr(LUMACORE_LIBRARY);
  // InitResMgr returns -1 when the resources do not open; the constructor throws before any other
  // part starts.
  if (engine_ == -1) throw std::runtime_error("the engine's resources do not open");
  SetAGlobal(kSlotEngineResFile, engine_);
  InitMP();
  InitFileQueue();
  InitClipQueue();
  newTable(kSlotHandlerTable);
  newTable(kSlotImporterTable);
  luma::plugins::loadEngineFileTypes();
  const std::string folder = (root_ / "plug-ins").string();
  // The block is cleared, so the bytes after the copied path stay zero and end the string.
  Ptr block = NewPtrClear(kFSSpecPathBytes);
  std::memcpy(block, folder.data(), folder.size());
  SetAGlobal(kSlotPluginsFolderPath, reinterpret_cast<intptr_t>(block));
  // Reads the current seams and replaces only the two item calls, so every other seam keeps its
  // value.
  luma::plugins::DiscoverySeams seams = luma::plugins::discoverySeams();
  seams.readItem = readPreferenceItem;
  seams.writeItem = writePreferenceItem;
  luma::plugins::setDiscoverySeams(seams);
  // A nonzero result from InitFMem means no frame memory was set up.
  if (InitFMem(frameMemory) != 0) throw std::runtime_error("no frame memory");
  InitFrameQueue();
  pwInit();
  luma::audio::buildAudioTables();
  InitImporters();
  // Discovery runs after the plug-ins folder slot and the seams have been set.
  AddPlugins();
}

PluginEngine::~PluginEngine() {
  // The `id > 0` test ends the loop if ++id wraps past the int16_t maximum, which would happen if
  // kMaxFileID were that maximum.
  for (int16_t id = 1; id <= kMaxFileID && id > 0; ++id) {
    if (FindFile(id) != nullptr) FileClose(id);
  }
  DrawCleanup();
  luma::audio::freeAudioTables();
  pwShutdown();
  KillFrameQueue();
  KillFMem();
  CloseUp(0);
  KillFileQueue();
  luma::plugins::releasePluginLists();
  disposeSlotHandle(kSlotHandlerTable);
  disposeSlotHandle(kSlotImporterTable);
  DisposePtr(reinterpret_cast<Ptr>(GetAGlobal(kSlotPluginsFolderPath)));
  SetAGlobal(kSlotPluginsFolderPath, 0);
  TerminateMP();
  CloseResFile(engine_);
  // The temporary tree, with its symlinks and media, is deleted only after the resource file is
  // closed.
  fs::remove_all(root_);
}

}  // namespace bench_support
