/*
 * Builds and frees the single-use records: newSetupRecord fills a cleared handle and places the
 * tracks by order and reverse, and disposeRecord gives the module a cleanup call before the handle
 * goes.
 */
#include "engine/video/transition_record.hpp"

#include "lumacore/memory.h"

namespace luma::transitions {

Handle newSetupRecord(const RecordFields &fields) {
  Handle record = NewHandleClear(sizeof(TransitionRecord));
  if (record == nullptr) return nullptr;
  TransitionRecord &r = *reinterpret_cast<TransitionRecord *>(*record);
  // The same rule the C entry point exposes, so track A lands in source 1 exactly when it would
  // feed source 1.
  const bool aFirst = sourceOfTrack(fields.trackOrder, fields.reverse, 0) == 1;
  r.settings = fields.settings;
  r.source1 = aFirst ? fields.trackA : fields.trackB;
  r.source2 = aFirst ? fields.trackB : fields.trackA;
  r.destination = fields.destination;
  r.part = fields.progress.part;
  r.total = fields.progress.total;
  r.drawingIcon = fields.drawingIcon;
  r.edges = fields.edges;
  r.reverse = fields.reverse;
  r.trackOrder = fields.trackOrder;
  r.requestCode = kTransitionSetupRequest;
  r.renderFlags = kRenderDepth32;
  r.timeBase = fields.timeBase;
  return record;
}

void disposeRecord(int16_t module, Handle record) {
  if (record == nullptr) return;
  // Cleanup runs only when the module left sequence data, and runs while the record still exists
  // for the module to read.
  if (reinterpret_cast<TransitionRecord *>(*record)->sequenceData.get() != nullptr)
    Effect(module, kTransitionCleanup, record);
  DisposeHandle(record);
}

}  // namespace luma::transitions
