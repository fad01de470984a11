/*
 * Routes each transition selector to one Transition object, once dispatchRecord has checked that
 * the handle holds a TransitionRecord.
 */
#include "common/transition_entry.hpp"

#include "common/record_entry.hpp"

namespace plugins {

int16_t Transition::cleanup(TransitionRecord &record) {
  DisposeHandle(record.sequenceData);
  // Nulled so that the record keeps no handle that has already been disposed.
  record.sequenceData = nullptr;
  return 0;
}

int16_t dispatchTransition(Transition &transition, int16_t selector, Handle record) noexcept {
  // A bad handle gives kBadRecord without calling the transition.
  return dispatchRecord<TransitionRecord>(record, kBadRecord, [&](TransitionRecord &r) -> int16_t {
    switch (selector) {
      case kTransitionRender:
        return transition.render(r);
      case kTransitionSetup:
        return transition.setup(r);
      case kTransitionCleanup:
        return transition.cleanup(r);
      case kTransitionPixelAspect:
        return transition.pixelAspect(r);
      default:
        return kUnknownSelector;
    }
  });
}

}  // namespace plugins
