// A project file from any bytes, read as the project API reads one: every
// section loader over a memory stream (with a buffer size picked by the
// first byte), then the project released. A load must never keep a block:
// the memory manager's live blocks are the same after each input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/project/project_object.hpp"
#include "engine/runtime/memory_hooks.hpp"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "persist_fuzz_support.hpp"
#include "platform/dialogs.hpp"

namespace {

// Missing files are skipped without a word.
class QuietDialogs final : public platform::DialogInterface {
 public:
  platform::AlertAnswer messageBox(const platform::AlertRequest &) override { return platform::AlertAnswer::Cancel; }
  platform::DialogResult runDialog(const platform::DialogRequest &) override { return {2, {}}; }
};

int32_t liveBlocks() {
  int32_t blocks = luma::memory::globalZoneView().blockCount;
  std::vector<luma::memory::ZoneView> zones(1024);
  const int32_t count = luma::memory::heapZoneViews(zones.data(), static_cast<int32_t>(zones.size()));
  for (int32_t i = 0; i < count && i < 1024; ++i) blocks += zones[static_cast<size_t>(i)].blockCount;
  return blocks;
}

bool start() {
  InitMemoryMgr();
  SetupGlobals();
  SetAGlobal(kSlotOpenFileBudget, 100);
  InitFileQueue();
  InitClipQueue();
  static QuietDialogs quiet;
  platform::setDialogs(&quiet);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool started = start();
  (void)started;
  if (size == 0) return 0;
  const int32_t before = liveBlocks();
  {
    persist_fuzz::InputStream input(data[0], data + 1, size - 1);
    if (!input.stream) return 0;
    OSErr status = noErr;
    ScProjectDispose(luma::project::loadFrom(input.stream, kLoadFilesNoSearch, &status));
  }
  // The tables may grow, never by a block.
  if (liveBlocks() != before) __builtin_trap();
  return 0;
}
