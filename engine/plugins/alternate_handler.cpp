// The fast viewer can stand in for the handler of clips: the user picks it
// by holding Shift, or by not holding it, as slot 195 says.
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/plugin_discovery.h"
#include "platform/keyboard_state.hpp"

extern "C" FourCC CheckAltHDLR(FourCC handlerType) {
  constexpr FourCC kVideoClip = LUMA_FOURCC('V', 'C', 'L', 'P');
  constexpr FourCC kSoundFile = LUMA_FOURCC('s', 'f', 'i', 'l');
  constexpr FourCC kFastViewer = LUMA_FOURCC('F', 'A', 'S', 'T');
  if (handlerType != kVideoClip && handlerType != kSoundFile) return handlerType;
  const intptr_t mode = GetAGlobal(kSlotAlternateHandlers);
  if (mode < 0 || GetFirstWind(kFastViewer) == 0) return handlerType;
  const bool shift = platform::keyDown(platform::kVkShift);
  return (mode == 0 && shift) || (mode == 1 && !shift) ? kFastViewer : handlerType;
}
