#include "app/shutdown.hpp"

#include "app/debug_libraries.hpp"
#include "app/pending_subsystems.hpp"
#include "lumacore/compiler_host.h"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/ppix.h"
#include "lumacore/record_module_host.h"
#include "lumacore/resources.h"
#include "lumacore/worker_threads.h"

namespace scendra {

void ShutDown() {
  TerminateMP();
  freeDebugLibraries();
  CloseUp(0);
  DrawCleanup();
  CompilerShutdown();
  recordShutdown();
  pending::shutdownPluginKinds();
  CloseResFile(static_cast<int32_t>(GetAGlobal(kSlotEngineResFile)));
  NilPtr(reinterpret_cast<Ptr>(SetAGlobal(kSlotProgramFolder, 0)));
  pwShutdown();
  pending::PollenShutdown();
  // The cache lives in the frame memory: it goes first, with its purge call
  // and the file table's requests to purge.
  KillFrameQueue();
  KillFMem();
  MemoryTerminate();
}

}  // namespace scendra
