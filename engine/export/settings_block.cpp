// Settings blocks and their private blocks: reaching the record, copies that
// duplicate the private blocks, clean-up, and installing a block in a slot.
#include "engine/export/settings_block.hpp"

#include <cstring>

#include "lumacore/globals.h"
#include "lumacore/memory.h"

namespace luma::settings {
namespace {

// The only handle size recordOf accepts; every block this file creates or resizes is made exactly
// this big.
constexpr int32_t kBlockBytes = static_cast<int32_t>(sizeof(ProjectSettings));

// A copy of a pointer block; null when it cannot be made.
Ptr duplicate(Ptr block) {
  // The copy takes the full size the allocator reports for the block, so a private block of any
  // length comes across whole.
  const int32_t size = GetPtrSize(block);
  Ptr copy = NewPtr(size);
  // A failed allocation returns null, which psetCopyProjectSettings turns into memFullErr; a
  // zero-size block needs no bytes copied.
  if (copy != nullptr && size > 0) std::memcpy(copy, block, static_cast<size_t>(size));
  return copy;
}

}  // namespace

ProjectSettings *recordOf(Handle block) {
  // A null handle, a purged one (its master pointer null) or one of another size all give null, so
  // each exported call needs only this one test.
  if (block == nullptr || *block == nullptr || GetHandleSize(block) != kBlockBytes) return nullptr;
  // Storage not aligned for ProjectSettings is refused as well, so the cast below is only made on
  // suitably placed memory.
  if (reinterpret_cast<uintptr_t>(*block) % alignof(ProjectSettings) != 0) return nullptr;
  return reinterpret_cast<ProjectSettings *>(*block);
}

ProjectSettings *recordOrGlobal(Handle block) {
  // A null handle selects the block stored in the project-settings global slot.
  return recordOf(block != nullptr ? block : reinterpret_cast<Handle>(GetAGlobal(kSlotProjectSettings)));
}

std::array<Ptr *, kSettingsPrivateBlockCount> privateFields(ProjectSettings &settings) {
  // The array index is the which argument of the get and set calls, and copying pairs source and
  // target fields by this same index.
  return {&settings.general.compilerprefs, &settings.video.subtypeprefs, &settings.capture.capprefs,
          &settings.general.playmodprefs, &settings.audio.subtypeprefs};
}

void disposePrivateBlocks(ProjectSettings &settings) {
  for (Ptr *field : privateFields(settings)) *field = NilPtr(*field);
}

}  // namespace luma::settings

using namespace luma::settings;

extern "C" {

LUMA_API Ptr psetGetPrivateBlock(Handle block, int32_t which) {
  ProjectSettings *settings = recordOf(block);
  // which must lie in 0 to kSettingsPrivateBlockCount - 1; a bad block or index gives null, the
  // same answer as an empty slot.
  if (settings == nullptr || which < 0 || which >= kSettingsPrivateBlockCount) return nullptr;
  return *privateFields(*settings)[static_cast<size_t>(which)];
}

LUMA_API OSErr psetSetPrivateBlock(Handle block, int32_t which, Ptr data) {
  ProjectSettings *settings = recordOf(block);
  if (settings == nullptr || which < 0 || which >= kSettingsPrivateBlockCount) return paramErr;
  Ptr *field = privateFields(*settings)[static_cast<size_t>(which)];
  // The old block is disposed only when a different one is installed, so setting the same pointer
  // again keeps it alive; the record then owns data.
  if (*field != data) NilPtr(*field);
  *field = data;
  return noErr;
}

LUMA_API Handle psetGetGlobalSetting(void) {
  const auto block = reinterpret_cast<Handle>(GetAGlobal(kSlotProjectSettings));
  // The global is handed out only when it is a valid settings block, otherwise null.
  return recordOf(block) != nullptr ? block : nullptr;
}

LUMA_API OSErr psetCopyProjectSettings(Handle from, Handle to) {
  ProjectSettings *source = recordOf(from);
  ProjectSettings *target = recordOf(to);
  if (source == nullptr || target == nullptr) return paramErr;
  // Copying a record onto itself is skipped because the last loop would otherwise replace every
  // private block with a duplicate, and nothing would hold the originals.
  if (source == target) return noErr;
  const auto sourceFields = privateFields(*source);
  const auto targetFields = privateFields(*target);
  // The target's own blocks go; a block it shares with the source (a copy
  // made byte for byte) stays the source's.
  for (size_t i = 0; i < targetFields.size(); ++i) {
    if (*targetFields[i] != *sourceFields[i]) NilPtr(*targetFields[i]);
  }
  *target = *source;
  OSErr result = noErr;
  for (size_t i = 0; i < targetFields.size(); ++i) {
    // A source with no block leaves the target field null, as the whole-record assignment already
    // set it.
    if (*sourceFields[i] == nullptr) continue;
    *targetFields[i] = duplicate(*sourceFields[i]);
    // A failed duplicate leaves that field null and keeps the error, but later fields are still
    // copied, so on memFullErr the target owns whatever blocks were made.
    if (*targetFields[i] == nullptr) result = memFullErr;
  }
  return result;
}

LUMA_API void psetCleanupProjectSettings(Handle block) {
  // Only the private blocks are released; the handle itself stays allocated.
  if (ProjectSettings *settings = recordOf(block)) disposePrivateBlocks(*settings);
}

LUMA_API void psetDisposeProjectSettings(Handle block) {
  psetCleanupProjectSettings(block);
  DisposeHandle(block);
}

LUMA_API Handle psetDupGlobalSettings(void) {
  const Handle global = psetGetGlobalSetting();
  if (global == nullptr) return nullptr;
  Handle copy = NewHandleClear(kBlockBytes);
  // If any private block could not be duplicated, the partial copy is disposed together with the
  // blocks it did get, and null is returned.
  if (copy != nullptr && psetCopyProjectSettings(global, copy) != noErr) {
    psetDisposeProjectSettings(copy);
    copy = nullptr;
  }
  return copy;
}

LUMA_API OSErr ReplaceGlobalSettings(int32_t slot, Handle source) {
  ProjectSettings *from = recordOf(source);
  if (from == nullptr) return paramErr;
  auto target = reinterpret_cast<Handle>(GetAGlobal(slot));
  // Installing a block over itself is a no-op; otherwise the clean-up below would dispose the
  // source's own private blocks.
  if (target == source) return noErr;
  if (target == nullptr) {
    if ((target = NewHandleClear(kBlockBytes)) == nullptr) return memFullErr;
    SetAGlobal(slot, reinterpret_cast<intptr_t>(target));
  } else if (recordOf(target) == nullptr) {
    // A block of another size (no settings block at all) is made one.
    if (SetHandleSize(target, kBlockBytes) != noErr || recordOf(target) == nullptr) return memFullErr;
    // The resized storage is zeroed so the clean-up below finds no leftover bytes to dispose as
    // private blocks.
    std::memset(*target, 0, sizeof(ProjectSettings));
  }
  // The source's export run is held aside and cleared during the copy, so the installed block gets
  // an empty run, and the source gets its run back afterwards.
  const SettingsExportRun run = from->exportrun;
  from->exportrun = SettingsExportRun{};
  psetCleanupProjectSettings(target);
  const OSErr result = psetCopyProjectSettings(source, target);
  recordOf(source)->exportrun = run;
  return result;
}

}  // extern "C"
