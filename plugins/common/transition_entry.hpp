// The entry of a transition ("xEffect") dispatched by selector to the
// methods of one object. A plug-in derives from Transition, overrides what
// it answers and exports
//
//   extern "C" LUMA_API int16_t xEffect(int16_t selector, Handle record) {
//     static MyTransition transition;
//     return plugins::dispatchTransition(transition, selector, record);
//   }
//
// Setup accepts what the record holds, cleanup frees the sequence data, the
// pixel aspect question is answered "no opinion", and any other selector
// gives kUnknownSelector. The record is the version-3 one (interface 3).
#pragma once

#include <cstdint>

#include "common/record_entry.hpp"
#include "lumacore/transitions.h"

namespace plugins {

class Transition {
 public:
  virtual ~Transition() = default;
  // Draws the destination from the sources at part / total.
  virtual int16_t render(TransitionRecord &record) = 0;
  virtual int16_t setup(TransitionRecord &) { return 0; }
  virtual int16_t cleanup(TransitionRecord &record);
  virtual int16_t pixelAspect(TransitionRecord &) { return 0; }
};

int16_t dispatchTransition(Transition &transition, int16_t selector, Handle record) noexcept;

}  // namespace plugins
