// The world table: making, registering, disposing and reading worlds.
#include "engine/video/pixel_world.hpp"

#include <cstring>
#include <span>

#include "engine/video/ppix_header.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "platform/surface.hpp"
#include "platform/system_info.hpp"
#include "platform/windows.hpp"

namespace luma::video {
namespace {

constexpr OSErr kParamErr = -50;

std::span<PWorldEntry> table() {
  auto *entries = reinterpret_cast<PWorldEntry *>(GetAGlobal(kSlotWorldTable));
  return entries ? std::span(entries, kPWorldCount) : std::span<PWorldEntry>();
}

// The first free entry from id 1 upward, as its id; 0 when the table is full.
PWorld firstFree() {
  const std::span<PWorldEntry> entries = table();
  for (size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].inUse) return static_cast<PWorld>(i + 1);
  return 0;
}

// Takes a free entry for a world of one kind. The flags of the kind are set
// here for every way of making a world, so that an entry never keeps those
// of the world that used it before.
void take(PWorld world, int16_t kind, uint32_t target, uint32_t dc, bool ownsPix) {
  PWorldEntry &e = table()[world - 1];
  e.isPix = kind == kPWorldPix;
  e.inUse = 1;
  e.target = target;
  e.onscreenDC = dc;
  e.ownsPix = ownsPix;
  e.needsDoubleBuffering = kind == kPWorldWindow;
  e.offscreenWithPort = kind == kPWorldOffscreen;
}

uint32_t handleBits(PPix pix) { return Handle32(pix).bits(); }

int32_t screenDepthNow() {
  const intptr_t depth = GetAGlobal(kSlotScreenDepth);
  return depth ? static_cast<int32_t>(depth) : platform::screenDepth();
}

}  // namespace

PWorldEntry *worldEntry(PWorld world) {
  if (world < 1 || world > kPWorldCount) return nullptr;
  const std::span<PWorldEntry> entries = table();
  if (entries.empty() || !entries[world - 1].inUse) return nullptr;
  return &entries[world - 1];
}

}  // namespace luma::video

using namespace luma::video;

extern "C" {

LUMA_API int16_t pwInit(void) {
  if (GetAGlobal(kSlotWorldTable)) return 0;  // already made: its worlds stay
  Ptr entries = ScNewPtrClear(kPWorldCount * static_cast<int32_t>(sizeof(PWorldEntry)));
  if (!entries) return 1;
  SetAGlobal(kSlotWorldTable, reinterpret_cast<intptr_t>(entries));
  return 0;
}

LUMA_API void pwShutdown(void) {
  const std::span<PWorldEntry> entries = table();
  if (entries.empty()) return;
  for (PWorldEntry &e : entries)
    if (e.inUse && e.isPix && e.ownsPix) ppixDispose(entryPix(e));
  ScDisposePtr(reinterpret_cast<Ptr>(entries.data()));
  SetAGlobal(kSlotWorldTable, 0);
}

LUMA_API int16_t pwNew(PWorld *world, const LRect *bounds, const void *source, int16_t kind) {
  if (kind != kPWorldPix && kind != kPWorldWindow && kind != kPWorldOffscreen) return kParamErr;
  const PWorld id = firstFree();
  if (kind == kPWorldPix) {
    // The table is looked at first, so that a full table leaves no buffer behind.
    if (!id) {
      if (world) *world = 0;
      return 1;
    }
    PPix pix = source ? *static_cast<const PPix *>(source) : ppixNew(bounds);
    if (!pix) return memFullErr;
    take(id, kind, handleBits(pix), 0, source == nullptr);
  } else {
    if (!id) return memFullErr;
    uint32_t ref = 0;
    if (source) std::memcpy(&ref, source, sizeof ref);  // a WindowRef or a DeviceContextRef
    if (kind == kPWorldWindow)
      take(id, kind, ref, 0, false);
    else
      take(id, kind, 0, ref, false);
  }
  if (world) *world = id;
  return 0;
}

LUMA_API int16_t NewPWorld(PWorld *world, const LRect *bounds) { return pwNew(world, bounds, nullptr, kPWorldPix); }

LUMA_API PWorld RegPWorldBits(PPix pix, Boolean ownsPix) {
  const PWorld id = firstFree();
  if (id) take(id, kPWorldPix, handleBits(pix), 0, ownsPix != 0);
  return id;
}

LUMA_API PWorld RegPWorldWnd(WindowRef window) {
  const PWorld id = firstFree();
  if (id) take(id, kPWorldWindow, window, 0, false);
  return id;
}

LUMA_API void pwDispose(PWorld world) {
  PWorldEntry *e = worldEntry(world);
  if (!e) return;
  if (e->isPix && e->ownsPix) ppixDispose(entryPix(*e));
  // The flags of the kind stay; the next owner of the entry sets its own.
  e->isPix = e->inUse = e->ownsPix = 0;
  e->target = e->onscreenDC = 0;
}

LUMA_API void DisposePWorld(PWorld world) { pwDispose(world); }

LUMA_API PPix pwGetPPix(PWorld world) {
  const PWorldEntry *e = worldEntry(world);
  return e && e->isPix ? entryPix(*e) : nullptr;
}

LUMA_API PPix GetPWorldBits(PWorld world) { return pwGetPPix(world); }

LUMA_API WindowRef pwGetWnd(PWorld world) {
  const PWorldEntry *e = worldEntry(world);
  return e && !e->isPix ? e->target : 0;
}

LUMA_API DeviceContextRef pwGetOnscreenInfo(PWorld world) {
  const PWorldEntry *e = worldEntry(world);
  return e && !e->isPix ? e->onscreenDC : 0;
}

LUMA_API void pwSetOnscreenInfo(PWorld world, DeviceContextRef dc) {
  if (PWorldEntry *e = worldEntry(world); e && !e->isPix) e->onscreenDC = dc;
}

LUMA_API Boolean pwGetNeedsDoubleBuffering(PWorld world) {
  const PWorldEntry *e = worldEntry(world);
  return e ? e->needsDoubleBuffering : 1;
}

LUMA_API int32_t pwGetDepth(PWorld world) {
  const PWorldEntry *e = worldEntry(world);
  if (!e) return 0;
  return e->isPix ? 32 : screenDepthNow();
}

LUMA_API Boolean pwIsPixWorld(PWorld world) {
  const PWorldEntry *e = worldEntry(world);
  return e && e->isPix ? 1 : 0;
}

LUMA_API Boolean pwIsOffscreenWithPort(PWorld world) {
  const PWorldEntry *e = worldEntry(world);
  return e && e->offscreenWithPort ? 1 : 0;
}

LUMA_API void pwGetBounds(PWorld world, LRect *bounds) {
  if (!bounds) return;
  *bounds = LRect{0, 0, 0, 0};
  const PWorldEntry *e = worldEntry(world);
  if (!e) return;
  if (e->isPix) {
    ppixGetBounds(entryPix(*e), bounds);
  } else if (e->target) {
    const platform::Rect client = platform::clientRect(e->target);
    *bounds = LRect{client.left, client.top, client.right, client.bottom};
  } else if (const auto info = platform::surfaceInfo(e->onscreenDC)) {
    // An off-screen context has no window: its surface's size.
    *bounds = LRect{0, 0, info->width, info->height};
  }
}

}  // extern "C"
