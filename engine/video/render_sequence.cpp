// The render context and the sequence of frames: the working buffers, the
// mask, and the instance data kept while the sequence is open.
#include "engine/video/render_sequence.hpp"

#include <cstdlib>

#include "engine/video/render_filters.hpp"
#include "engine/video/render_instances.hpp"
#include "lumacore/handlers.h"
#include "lumacore/render_pipeline.h"
#include "lumacore/transitions.h"

namespace luma::render {
namespace {

constexpr int32_t kSequenceMessage = 139;
bool gSequenceOpen = false;

// A context counts only when its handle and its memory are non-null and it holds a whole
// TransitionRecord. Otherwise callers get null or empty buffers.
TransitionRecord *recordOf(Handle context) {
  if (context == nullptr || *context == nullptr || GetHandleSize(context) < static_cast<int32_t>(sizeof(TransitionRecord)))
    return nullptr;
  return reinterpret_cast<TransitionRecord *>(*context);
}

// Each pointer is nulled after disposal, so the record never keeps a disposed picture.
void disposeBuffers(TransitionRecord &record) {
  ppixDispose(record.source1);
  ppixDispose(record.source2);
  ppixDispose(record.destination);
  record.source1 = nullptr;
  record.source2 = nullptr;
  record.destination = nullptr;
}

// It makes all three buffers or none: on a partial failure every buffer it made is disposed, which
// lets SequenceSetup retry with another allocator.
bool makeBuffers(TransitionRecord &record, const LRect &bounds, PPix (*make)(const LRect *)) {
  record.source1 = make(&bounds);
  record.source2 = make(&bounds);
  record.destination = make(&bounds);
  if (record.source1 != nullptr && record.source2 != nullptr && record.destination != nullptr) return true;
  disposeBuffers(record);
  return false;
}

}  // namespace

bool sequenceOpen() { return gSequenceOpen; }

Buffers buffersOf(Handle context) {
  const TransitionRecord *record = recordOf(context);
  if (record == nullptr) return {};
  return {record->source1, record->source2, record->destination};
}

}  // namespace luma::render

using namespace luma::render;

extern "C" {

Handle NewRenderContext(void) { return NewHandleClear(sizeof(TransitionRecord)); }

void DisposeRenderContext(Handle context) { DisposeHandle(context); }

PPix RenderContextPicture(Handle context) { return buffersOf(context).destination; }

int16_t SequenceSetup(Handle context, uint8_t **mask, const LRect *bounds) {
  TransitionRecord *record = recordOf(context);
  if (record == nullptr || bounds == nullptr || bounds->right <= bounds->left || bounds->bottom <= bounds->top)
    return memFullErr;
  // ppixNewFromAllocator is tried first, then ppixNew. Either failure path leaves the record with
  // no buffers.
  if (!makeBuffers(*record, *bounds, ppixNewFromAllocator) && !makeBuffers(*record, *bounds, ppixNew))
    return memFullErr;
  // The mask is one zeroed byte per pixel of the bounds: 720 × 480 bounds give 345600 bytes. With
  // no mask slot it is freed at once.
  const size_t bytes = static_cast<size_t>(bounds->right - bounds->left) * static_cast<size_t>(bounds->bottom - bounds->top);
  auto *made = static_cast<uint8_t *>(std::calloc(bytes, 1));
  if (made == nullptr) {
    disposeBuffers(*record);
    return memFullErr;
  }
  if (mask != nullptr) *mask = made; else std::free(made);
  // The open flag is set only after every allocation succeeds, so a failed setup keeps instance
  // data from living across frames.
  gSequenceOpen = true;
  SDSendMessage(kMainFrameKind, kSequenceMessage, 1, 0, 0, 0);
  return noErr;
}

void SequenceCleanup(Handle context, uint8_t *mask) {
  // Instance data is released before the flag is cleared. mask must be the one SequenceSetup
  // handed out, or null.
  ReleaseCompileData();
  gSequenceOpen = false;
  if (TransitionRecord *record = recordOf(context)) disposeBuffers(*record);
  std::free(mask);
  SDSendMessage(kMainFrameKind, kSequenceMessage, 0, 0, 0, 0);
}

void ReleaseCompileData(void) {
  releaseAllFilterInstances();
  releaseTransitionInstances(0);
}

}  // extern "C"
