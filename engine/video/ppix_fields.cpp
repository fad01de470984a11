// Field views: setting up, selecting and leaving fields, and the stack of
// saved views.
#include "engine/video/ppix_fields.hpp"

#include <cstring>
#include <utility>

#include "engine/video/ppix_header.hpp"
#include "lumacore/memory.h"

namespace luma::video {
namespace {

FieldState savedState(const PPixHeader &h) {
  return {h.fieldBase, {h.fieldStart[0], h.fieldStart[1]}, h.currentField, 0, h.pixels, h.rowBytes, 0};
}

OSErr pushState(PPixHeader &h) {
  const FieldState state = savedState(h);
  if (!h.fieldStack) {
    Handle stack = nullptr;
    if (ScPtrToHand(&state, &stack, sizeof state) != noErr) return memFullErr;
    h.fieldStack = stack;
    return noErr;
  }
  return ScPtrAndHand(&state, h.fieldStack, sizeof state) == noErr ? noErr : memFullErr;
}

void popState(PPixHeader &h) {
  Handle stack = h.fieldStack;
  const int32_t count = ScGetHandleSize(stack) / static_cast<int32_t>(sizeof(FieldState));
  FieldState state;
  std::memcpy(&state, *stack + (count - 1) * sizeof(FieldState), sizeof state);
  h.fieldBase = state.fieldBase;
  h.fieldStart[0] = state.fieldStart[0];
  h.fieldStart[1] = state.fieldStart[1];
  h.currentField = state.currentField;
  h.pixels = state.pixels;
  h.rowBytes = state.rowBytes;
  if (count > 1) {
    ScSetHandleSize(stack, (count - 1) * static_cast<int32_t>(sizeof(FieldState)));  // shrinking cannot fail
  } else {
    ScDisposeHandle(stack);
    h.fieldStack = nullptr;
  }
}

}  // namespace

OSErr ppixSetupFields(PPix pix, int32_t dominance) {
  if (!pix) return noErr;
  PPixHeader &h = header(pix);
  if (h.fieldBase) {
    if (pushState(h) != noErr) return memFullErr;
    // A selected field becomes the frame of the nested view (its start and
    // doubled row bytes stay); otherwise the view starts from the frame.
    if (!h.currentField) h.pixels = h.fieldBase;
  }
  h.fieldBase = h.pixels;
  h.currentField = 0;
  const int32_t lines = height(h.bounds);
  const bool firstAtBase = (lines % 2 != 0) == (dominance == 1);
  uint8_t *const above = h.pixels + h.rowBytes;
  h.fieldStart[0] = firstAtBase ? h.pixels : above;
  h.fieldStart[1] = firstAtBase ? above : h.pixels;
  return noErr;
}

void ppixSelectField(PPix pix, int32_t index) {
  if (!pix || (index != 0 && index != 1)) return;
  PPixHeader &h = header(pix);
  if (!h.fieldBase) return;  // no field view: there are no field starts to show
  h.pixels = h.fieldStart[index];
  if (!h.currentField) h.rowBytes *= 2;
  h.currentField = index + 1;
}

void ppixUnselectField(PPix pix) {
  if (!pix) return;
  PPixHeader &h = header(pix);
  if (!h.fieldBase) return;
  h.pixels = h.fieldBase;
  if (h.currentField) {
    h.rowBytes /= 2;
    h.currentField = 0;
  }
}

void ppixCleanupFields(PPix pix) {
  if (!pix) return;
  PPixHeader &h = header(pix);
  if (!h.fieldBase) return;
  ppixUnselectField(pix);
  h.fieldBase = nullptr;
  h.fieldStart[0] = h.fieldStart[1] = nullptr;
  h.currentField = 0;
  if (h.fieldStack) popState(h);
}

PPix ppixNewFieldMatch(PPix source) {
  if (!source) return nullptr;
  const PPixHeader &s = header(source);
  LRect bounds = s.bounds;
  if (!s.fieldBase || !s.currentField) return ppixNew(&bounds);
  bounds.bottom = bounds.top + 2 * height(s.bounds);
  PPix pix = ppixNew(&bounds);
  if (!pix) return nullptr;
  ppixSetupFields(pix, 1);  // no view to save: cannot fail
  PPixHeader &h = header(pix);
  h.bounds.bottom = s.bounds.bottom;
  // The new frame's fields lie in the same order in memory as the source's.
  if ((s.fieldStart[0] > s.fieldStart[1]) != (h.fieldStart[0] > h.fieldStart[1]))
    std::swap(h.fieldStart[0], h.fieldStart[1]);
  ppixSelectField(pix, s.currentField - 1);
  return pix;
}

void ppixDisposeFields(PPix pix) {
  if (!pix) return;
  if (header(pix).fieldBase) ppixCleanupFields(pix);
  ppixDispose(pix);
}

}  // namespace luma::video
